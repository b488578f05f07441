#pragma once

#include <QAbstractButton>
#include <optional>

#include "account/auth_form.h"

// The full address on the maker's mail service for what was typed (the
// local part, or the whole address in any case, blanks around it), or none
// when it is not a valid address of the service.
std::optional<QString> sendaroAddress(const QString& typed);

// The address field of the sign-in pages: the local part is typed, the
// domain shows after it, and the check refuses any other address. It reads
// left to right in every language.
class SendaroField : public AuthField {
    Q_OBJECT
public:
    explicit SendaroField(const QString& name, QWidget* parent = nullptr);
    QLabel* domainLabel() const { return m_domain; }
    void refresh() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeDomain();

    QLabel* m_domain;
};

// The row under the address field that opens the mail service's sign-up page.
class GetSendaroLink : public QAbstractButton {
    Q_OBJECT
public:
    explicit GetSendaroLink(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
};
