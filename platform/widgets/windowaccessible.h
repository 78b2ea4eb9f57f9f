#pragma once

// A window built on a plain QWidget (the calculator, the ASCII table, the help) reads as a
// window to assistive technology, as dialogs and main windows do; Qt gives such a widget the
// "client" role, which screen readers show as a filler without a title. A class asks for it by
// declaring Q_CLASSINFO("AccessibleRole", "Window"); every other class keeps what Qt gives it
// (a menu its items, a menu bar its titles).
void InstallWindowAccessibility();
