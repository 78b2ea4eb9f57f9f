#pragma once

// The flat button's programmatic interface, shared by the control library (libBrinkey.so) and
// its hosts. Header-only on purpose: a host never links the library; it finds the library by
// the class id (manifest first, machine store second), loads it and asks its factory for
// buttons (see CreateBrinkel below). Everything crossing the boundary is an abstract class of
// this header, so both sides agree on the layout as long as they agree on InterfaceId.
//
// Typical host code:
//
//     struct ToolEvents : brinkey::BrinkelEvents {
//         void Click() override { ... }
//     };
//     brinkey::Brinkel *b = brinkey::CreateBrinkel(toolbar);   // throws platform::RuntimeError
//     b->setEvents(&events);
//     b->setCaption(QStringLiteral("&Open"));
//     layout->addWidget(b->widget());
//
// The widget belongs to its parent like any other child; deleting the widget (or its parent)
// ends the button. All calls on the UI thread.

#include "buttoncontrol/brinkelids.h"
#include "buttoncontrol/propertybag.h"
#include "platform/core/componentloader.h"
#include "platform/core/runtimeerror.h"

#include <QFont>
#include <QPixmap>
#include <QString>

#include <cstdint>

class QWidget;

namespace brinkey {

enum StyleType : int32_t { Standard = 0, Graphical = 1 };

// The control's events. Every parameter is passed by reference: the host may change it (a
// KeyPress handler that sets keyAscii to 0 drops the key, and no Click follows an Enter).
// Mouse coordinates are in twips, in the control's own coordinates; button 1 left, 2 right,
// 4 middle; shift 1 Shift + 2 Ctrl + 4 Alt; key codes are the classic virtual-key numbers.
class BrinkelEvents {
public:
    virtual void Click() {}
    virtual void DblClick() {}
    virtual void KeyDown(int16_t &keyCode, int16_t &shift) { (void)keyCode; (void)shift; }
    virtual void KeyPress(int16_t &keyAscii) { (void)keyAscii; }
    virtual void KeyUp(int16_t &keyCode, int16_t &shift) { (void)keyCode; (void)shift; }
    virtual void MouseDown(int16_t &button, int16_t &shift, float &x, float &y) { (void)button; (void)shift; (void)x; (void)y; }
    virtual void MouseMove(int16_t &button, int16_t &shift, float &x, float &y) { (void)button; (void)shift; (void)x; (void)y; }
    virtual void MouseUp(int16_t &button, int16_t &shift, float &x, float &y) { (void)button; (void)shift; (void)x; (void)y; }
    // Not an event of the control: the container hears that a property changed and its stored
    // form is out of date (key = the persisted property's name).
    virtual void PropertyChanged(const QString &key) { (void)key; }

protected:
    ~BrinkelEvents() = default;
};

// One flat button. Colours are 0x00BBGGRR, sizes in twips.
class Brinkel {
public:
    virtual ~Brinkel() = default;

    // The control as a widget, to place and parent.
    virtual QWidget *widget() = 0;
    // The sink that hears the events; nullptr for none. Not owned.
    virtual void setEvents(BrinkelEvents *sink) = 0;

    virtual uint32_t BackColor() const = 0;
    virtual void setBackColor(uint32_t colour) = 0;
    virtual uint32_t ForeColor() const = 0;
    virtual void setForeColor(uint32_t colour) = 0;
    virtual QFont Font() const = 0;
    virtual void setFont(const QFont &font) = 0;
    virtual void Refresh() = 0;
    // The face: the widget that receives the mouse and the focus.
    virtual QWidget *hwnd() const = 0;
    // The stored picture. Setting one at run time only changes what the picture surface shows
    // (the stored Picture and the Style stay); a host that builds its toolbar from a design
    // gives "Style" and "Picture" through ReadProperties, or sets Style to Graphical first, then
    // the picture, then the size.
    virtual QPixmap Picture() const = 0;
    virtual void setPicture(const QPixmap &picture) = 0;
    virtual StyleType Style() const = 0;
    // By reference, as the classic property was.
    virtual void setStyle(StyleType &style) = 0;
    virtual bool Enabled() const = 0;
    virtual void setEnabled(bool enabled) = 0;
    virtual QString Caption() const = 0;
    virtual void setCaption(const QString &caption) = 0;
    virtual QString ToolTipText() const = 0;
    virtual void setToolTipText(const QString &text) = 0;
    // Shows the library's About box (modeless).
    virtual void About() = 0;
    virtual bool AutoSize() const = 0;
    virtual void setAutoSize(bool on) = 0;
    virtual int32_t Width() const = 0;
    virtual void setWidth(int32_t twips) = 0;
    virtual int32_t Height() const = 0;
    virtual void setHeight(int32_t twips) = 0;

    // The container's part. Run time (the default) versus a designer changes what Picture and
    // ToolTipText do, as the classic control did.
    virtual void setDesignMode(bool designing) = 0;
    // A new instance placed by a designer: defaults, and the caption "[" + name + "]".
    virtual void InitProperties(const QString &instanceName, const QFont &ambientFont) = 0;
    // The stored form: read applies every key (missing keys take their defaults), write stores
    // the keys that differ from their defaults, in the classic order.
    virtual void ReadProperties(const PropertyBag &bag, const QFont &ambientFont) = 0;
    virtual void WriteProperties(PropertyBag &bag, const QFont &ambientFont) const = 0;
};

// The class object the library's DllGetClassObject hands out.
class BrinkelFactory {
public:
    // A new button, child of `parent` (may be nullptr). nullptr when it could not be made.
    virtual Brinkel *CreateInstance(QWidget *parent) = 0;
    // Keeps the library loaded while locked, as IClassFactory::LockServer.
    virtual int32_t LockServer(bool lock) = 0;

protected:
    ~BrinkelFactory() = default;
};

// A new button made by the registered library. Raises platform::RuntimeError when the class is
// known neither to the manifest nor to the machine store (429), its library file is missing
// (53), cannot be loaded (48) or lacks its entry points (453), or it refuses to make one (429).
inline Brinkel *CreateBrinkel(QWidget *parent)
{
    auto *factory = static_cast<BrinkelFactory *>(
        platform::getClassObject(QString::fromLatin1(ClassId), QString::fromLatin1(InterfaceId)));
    Brinkel *button = factory->CreateInstance(parent);
    if (!button) throw platform::RuntimeError(platform::err::CannotCreateObject);
    return button;
}

}  // namespace brinkey
