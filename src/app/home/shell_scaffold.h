#pragma once

#include <QPointer>
#include <QWidget>

class Animation;
class ShellScaffold;

// A process-wide handle on the shell's page frame, null while no shell page
// is built.
class ScaffoldKey {
public:
    ShellScaffold* currentState() const { return m_frame; }

private:
    friend class ShellScaffold;
    QPointer<ShellScaffold> m_frame;
};

// The shell's page frame: the body above a floating bottom bar, and a side
// drawer that slides over both from the start edge (the right under right to
// left) behind a scrim that closes it when clicked.
class ShellScaffold : public QWidget {
    Q_OBJECT
public:
    explicit ShellScaffold(QWidget* parent = nullptr);
    ~ShellScaffold() override;

    void setKey(ScaffoldKey* key);
    void setBody(QWidget* body);
    void setBottomBar(QWidget* bar);
    void setDrawer(QWidget* drawer);
    QWidget* drawer() const { return m_drawer; }

    void openDrawer();
    void closeDrawer();
    bool isDrawerOpen() const { return m_drawerOpen; }
    // How far the drawer has slid in: 0 out of sight, 1 all in.
    double drawerShown() const;

    // The bar floats this far from the sides and the bottom.
    static constexpr int kBarSideInset = 14;
    static constexpr int kBarBottomInset = 10;
    static constexpr int kDrawerWidth = 300;
    static constexpr int kSlideMs = 250;

protected:
    void resizeEvent(QResizeEvent*) override;
    bool event(QEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    ScaffoldKey* m_key = nullptr;
    QPointer<QWidget> m_body;
    QPointer<QWidget> m_bar;
    QPointer<QWidget> m_drawer;
    QWidget* m_scrim;
    Animation* m_slide;
    bool m_drawerOpen = false;
    QPointer<QWidget> m_focusBefore;
};
