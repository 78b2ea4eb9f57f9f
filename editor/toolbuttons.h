#pragma once

#include <QString>

#include <functional>
#include <memory>

class QPixmap;
class QWidget;

// One toolbar button as the toolbar drives it, whatever control draws it: the flat button of
// the registered control library, or a plain tool button when that library cannot be had.
class ToolButton {
public:
    virtual ~ToolButton() = default;
    // The control, a child of the parent it was made for (which owns it).
    virtual QWidget *widget() const = 0;
    virtual void setCaption(const QString &caption) = 0;
    virtual void setToolTip(const QString &text) = 0;
    virtual void setPicture(const QPixmap &picture) = 0;
    virtual bool isEnabled() const = 0;
    // Switches the button and redraws it.
    virtual void setEnabled(bool on) = 0;
    // Size in pixels.
    virtual void setSize(int width, int height) = 0;
    // What a click and a mouse movement over the button run (one handler each; a new one
    // replaces the old).
    virtual void onClick(std::function<void()> handler) = 0;
    virtual void onMouseMove(std::function<void()> handler) = 0;
};

// Makes the toolbar's buttons.
class ToolButtonFactory {
public:
    virtual ~ToolButtonFactory() = default;
    // A new button, child of `parent`; nullptr when none could be made.
    virtual std::unique_ptr<ToolButton> create(QWidget *parent) = 0;
    // What draws the buttons, for the log and the tests ("plain", "Brinkel").
    virtual QString kind() const = 0;
};

// Plain flat tool buttons of the window toolkit: the stand-in when the button library is missing.
std::unique_ptr<ToolButtonFactory> PlainToolButtonFactory();

// The factory of the program: the registered flat button library when it can be loaded and
// makes buttons, else the plain one.
std::unique_ptr<ToolButtonFactory> DefaultToolButtonFactory();
