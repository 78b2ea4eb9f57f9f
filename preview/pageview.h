#pragma once

#include "printing/core/printlayout.h"

#include <QFont>
#include <QStringList>
#include <QWidget>

// One sheet of paper drawn at a zoom: white page, a shadow, the lines at the printed positions.
class PageView : public QWidget {
    Q_OBJECT

public:
    explicit PageView(QWidget *parent = nullptr);

    void setPage(double widthTwips, double heightTwips, const PageLayout &layout,
                 const QFont &font, const QStringList &lines);
    void setZoom(int percent);
    int zoom() const { return m_zoom; }

    // Draws lines of a page on any painter whose unit is `unitsPerTwip` of a twip; the print of
    // the preview uses it too, so screen and paper agree.
    static void drawLines(QPainter &painter, const PageLayout &layout, const QFont &font,
                          const QStringList &lines, double unitsPerTwip);

    QSize sizeHint() const override;

Q_SIGNALS:
    // Ctrl + wheel: +1 or -1 steps.
    void zoomStep(int steps);

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    double pixelsPerTwip() const;

    double m_width = 11906;
    double m_height = 16838;
    PageLayout m_layout;
    QFont m_font;
    QStringList m_lines;
    int m_zoom = 40;
};
