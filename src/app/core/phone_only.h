#pragma once

class QWidget;

// The notice for a feature that exists only in the phone app: a snack bar in
// the current language over the screen of `context`, which stays as it was.
void phoneOnly(QWidget* context);
