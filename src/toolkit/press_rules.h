#pragma once

#include "toolkit/toolkit_export.h"

class QWidget;

// How presses work everywhere in the app, installed once on the application
// (by the app binding at start-up and by the test main):
// - a double click on a button, or on a widget marked with
//   markSinglePress(), is one press: Qt hands the second click of it over as
//   a double click, which a button takes as one more press;
// - Enter on a focused button presses it, as Space does, unless something
//   on the way up from the button took the key (a page whose Enter means its
//   own action); check boxes and radio buttons leave Enter alone;
// - a scroll area that holds the keyboard focus shows the focus ring, since
//   it draws none of its own.
namespace PressRules {

TOOLKIT_EXPORT void install();
// A tap surface that is no QAbstractButton but acts on a click.
TOOLKIT_EXPORT void markSinglePress(QWidget* w);

}  // namespace PressRules
