#pragma once

#include "preview/previewdocument.h"

#include <QMainWindow>

class PageView;
class QAction;
class QLabel;
class QPrinter;
class QScrollArea;
class QSpinBox;

// The preview program's window: one page at a time, page navigation, zoom, a font choice and
// printing. Its settings come from Preview.ini and zoom, font and window go back there on close.
class PreviewWindow : public QMainWindow {
    Q_OBJECT

public:
    // iniFile: Preview.ini; textFile: the text to preview.
    PreviewWindow(QString iniFile, const QString &textFile, QWidget *parent = nullptr);

    int64_t currentPage() const { return m_page; }
    int64_t pageCount() const { return m_document.pageCount(); }
    int zoom() const { return m_document.values().zoom; }
    PreviewDocument &document() { return m_document; }
    QString pageText() const;  // "Page 2 of 9"

    void showPage(int64_t page);
    void setZoom(int percent);
    void setPreviewFont(const QFont &font);
    // Prints every page on `printer` as the preview shows them.
    bool printTo(QPrinter &printer);
    // Writes zoom, font and the window back to Preview.ini.
    void saveSettings();
    // Counts the pages (again), letting the window work meanwhile.
    void paginate();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void createActions();
    void chooseFont();
    void printDialog();
    void updateStatus();

    QString m_iniFile;
    PreviewDocument m_document;
    PageView *m_view = nullptr;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_pageLabel = nullptr;
    QSpinBox *m_zoomBox = nullptr;
    QAction *m_first = nullptr;
    QAction *m_prev = nullptr;
    QAction *m_next = nullptr;
    QAction *m_last = nullptr;
    int64_t m_page = 0;
    bool m_counting = false;
    bool m_opened = false;
};
