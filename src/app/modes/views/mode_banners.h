#pragma once

#include "toolkit/view.h"

class QLabel;
class SceneView;

// A dashboard banner of a mode: its painted scene under a title and a line.
class ModeBanner : public View {
    Q_OBJECT
public:
    void refresh() override;

protected:
    ModeBanner(const char* name, SceneView* scene, const char* title, const char* line, QWidget* parent);
    void resizeEvent(QResizeEvent*) override;

private:
    SceneView* m_scene;
    QLabel* m_title;
    QLabel* m_line;
    QString m_titleKey, m_lineKey;
};

class PharaohBanner : public ModeBanner {
    Q_OBJECT
public:
    explicit PharaohBanner(QWidget* parent = nullptr);
};

class ZombieBanner : public ModeBanner {
    Q_OBJECT
public:
    explicit ZombieBanner(QWidget* parent = nullptr);
};

class GamingBanner : public ModeBanner {
    Q_OBJECT
public:
    explicit GamingBanner(QWidget* parent = nullptr);
};
