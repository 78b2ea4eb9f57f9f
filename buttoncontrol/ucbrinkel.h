#pragma once

#include "buttoncontrol/brinkel.h"

#include <QAccessible>
#include <QColor>
#include <QPointer>
#include <QWidget>

class QTimer;
class BrinkelSurface;
class fabout;

// The flat toolbar button. Idle it shows only its face; hovered a raised frame, pressed a sunken
// one with the caption and picture shifted by a pixel, disabled a permanent sunken frame. The
// face `pic` (inset 2 px) takes the mouse and the focus; `img` (a child of the face) shows the
// picture of the Graphical style. Hover is polled by `TimerMouse` (100 ms), which runs only from
// a mouse move over the face until the first tick that finds the mouse elsewhere; while a mouse
// button is held the face counts as hovered wherever the cursor is (it holds the capture).
//
// Geometry is kept in pixels and given to the host in twips (PixelX, PixelY twips per pixel).
class ucBrinkel : public QWidget, public brinkey::Brinkel {
    Q_OBJECT

public:
    // Where a mouse event arrived: the face or the picture surface.
    enum Source { FromFace = 1, FromPicture = 2 };

    explicit ucBrinkel(QWidget *parent = nullptr);
    ~ucBrinkel() override;

    // Live instances, for DllCanUnloadNow.
    static int instanceCount();

    // brinkey::Brinkel
    QWidget *widget() override { return this; }
    void setEvents(brinkey::BrinkelEvents *sink) override { m_events = sink; }
    uint32_t BackColor() const override { return m_backColor; }
    void setBackColor(uint32_t colour) override;
    uint32_t ForeColor() const override { return m_foreColor; }
    void setForeColor(uint32_t colour) override;
    QFont Font() const override { return m_font; }
    void setFont(const QFont &font) override;
    void Refresh() override;
    QWidget *hwnd() const override;
    QPixmap Picture() const override { return m_picture; }
    void setPicture(const QPixmap &picture) override;
    brinkey::StyleType Style() const override { return m_style; }
    void setStyle(brinkey::StyleType &style) override;
    bool Enabled() const override { return m_enabled; }
    void setEnabled(bool enabled) override;
    QString Caption() const override { return m_caption; }
    void setCaption(const QString &caption) override;
    QString ToolTipText() const override { return m_toolTipText; }
    void setToolTipText(const QString &text) override;
    void About() override;
    bool AutoSize() const override { return m_autoSize; }
    void setAutoSize(bool on) override;
    int32_t Width() const override { return m_width; }
    void setWidth(int32_t twips) override;
    int32_t Height() const override { return m_height; }
    void setHeight(int32_t twips) override;
    void setDesignMode(bool designing) override { m_designing = designing; }
    void InitProperties(const QString &instanceName, const QFont &ambientFont) override;
    void ReadProperties(const brinkey::PropertyBag &bag, const QFont &ambientFont) override;
    void WriteProperties(brinkey::PropertyBag &bag, const QFont &ambientFont) const override;

    // The caption as shown: without the "&" that marks the access character.
    QString shownCaption() const;
    // Raises Click as a completed press over the button does; nothing while disabled. The press
    // action of assistive technology.
    void press();

    // State the look follows (read by the surfaces and by tests).
    bool MouseOver() const { return m_mouseOver; }
    bool ButtonDown() const { return m_buttonDown; }
    bool frameVisible() const { return m_frameVisible; }
    bool frameSunken() const { return m_sunken; }
    int captionOffset() const { return m_captionOffset; }
    int AccessKeyCode() const { return m_accessKeyCode; }
    bool hoverTimerActive() const;
    QWidget *pictureSurface() const;
    uint32_t DefaultBackColor() const { return m_defaultBackColor; }
    uint32_t DefaultForeColor() const { return m_defaultForeColor; }
    int PixelX() const { return m_pixelX; }
    int PixelY() const { return m_pixelY; }

    // What the surfaces draw.
    struct CaptionLook {
        bool shown = false;
        Source on = FromFace;  // which surface carries the text
        QPoint at;             // top left of the text, pixels
        QString before, access, after;
    };
    const CaptionLook &captionLook() const { return m_captionLook; }
    bool focusRectShown() const { return m_focusShown; }
    QColor backQColor() const;
    QColor foreQColor() const;
    const QPixmap &shownPicture() const { return m_shownPicture; }

    // Called by the surfaces with the classic values (button, shift) and pixel positions.
    void HandleMouseDown(int button, int shift, QPoint px, Source source);
    void HandleMouseUp(int button, int shift, QPoint px, Source source);
    void surfaceMouseMove(int buttons, int shift, QPoint px, Source source);
    void surfaceDblClick();
    void surfaceKeyPress(QKeyEvent *event);
    void surfaceKeyRelease(QKeyEvent *event);
    void surfaceFocusIn();
    void surfaceFocusOut();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void TimerMouse_Timer();
    void DrawCaption(int offset);
    void DrawFocus();
    void AutoSizeLayout();
    void UserControl_Resize();
    void setFrameSunken(bool sunken);
    void showImg(bool shown);
    void setImgPicture(const QPixmap &picture);
    bool imgHasPicture() const { return !m_shownPicture.isNull(); }
    void applyColours();
    void applyEnabled();
    void giveSize(int widthPx, int heightPx);
    void reportChanged(const char *key);
    // Tells assistive technology, when one listens, that the name or a state changed.
    void notifyNameChanged();
    void notifyStateChanged(QAccessible::State changed);
    QPoint toTwips(QPoint px, Source source) const;
    int textWidth(const QString &text) const;
    int textHeight() const;
    int faceInnerWidth() const;
    int faceInnerHeight() const;

    brinkey::BrinkelEvents *m_events = nullptr;
    BrinkelSurface *pic = nullptr;
    BrinkelSurface *img = nullptr;
    QTimer *TimerMouse = nullptr;
    QPointer<fabout> m_about;

    QString m_caption;
    uint32_t m_backColor = 0;
    uint32_t m_foreColor = 0;
    QFont m_font;
    QPixmap m_picture;       // the stored Picture
    QPixmap m_shownPicture;  // what img shows
    brinkey::StyleType m_style = brinkey::Standard;
    bool m_enabled = true;
    QString m_toolTipText;
    bool m_autoSize = false;
    int32_t m_width = 0;   // twips
    int32_t m_height = 0;  // twips
    uint32_t m_defaultBackColor = 0;
    uint32_t m_defaultForeColor = 0;
    int m_accessKeyCode = 0;
    bool m_mouseOver = false;
    bool m_buttonDown = false;
    bool m_captured = false;  // a mouse button is held on the face or the picture
    QPoint m_pictureRest;     // PictureLeft, PictureTop in pixels
    int m_pixelX = 15;
    int m_pixelY = 15;
    bool m_inLayout = false;
    bool m_designing = false;

    bool m_frameVisible = false;
    bool m_sunken = false;
    bool m_focusShown = false;
    int m_captionOffset = 0;
    CaptionLook m_captionLook;
};
