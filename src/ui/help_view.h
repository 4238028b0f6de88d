// SPDX-License-Identifier: GPL-3.0-or-later
// The help's web pages shown inside the program's own window, over the
// table: in a kiosk, where no outside viewer may come over the class, and on
// a desktop without a viewer for the compiled help. The pages are pack
// files: only files inside the help folder are read, each bounded in size,
// and nothing is fetched from anywhere else.
#pragma once

#include <QTextBrowser>
#include <QWidget>

class QLabel;

// A text browser that reads its pages, style sheets and pictures from one
// folder and nowhere else.
class HelpPageBrowser : public QTextBrowser {
    Q_OBJECT
public:
    // The most a page or a style sheet, and a picture file, may take.
    static constexpr qint64 MaximumPageBytes = 1 << 20;
    static constexpr qint64 MaximumPictureBytes = 4 << 20;
    // The largest picture side decoded.
    static constexpr int MaximumPictureSide = 2048;

    explicit HelpPageBrowser(QWidget* parent = nullptr);
    void SetFolder(const QString& folder);
    // Whether the address names a file inside the folder (relative ones
    // taken from the page shown); a link to anything else is not followed.
    bool Reads(const QUrl& address) const;
    // What the page asks for, read from the folder; anything else, or a file
    // past its bound, is empty (never null: the document would then read the
    // file itself).
    QVariant loadResource(int type, const QUrl& name) override;

signals:
    // A link that leads out of the help was chosen and not followed.
    void LinkRefused(const QUrl& address);

private:
    QUrl Resolved(const QUrl& address) const;
    void Follow(const QUrl& address);
    QString Folder_;  // canonical, without a trailing separator
};

// The pages over the whole of the widget it is made over, with a line that
// says how to leave them; Esc or 返回 closes them and gives the keys back.
class HelpView : public QWidget {
    Q_OBJECT
public:
    explicit HelpView(QWidget* over);
    // Shows the folder's page and gives it the keys; false, with nothing
    // shown, when the page cannot be read.
    bool Show(const QString& folder, const QString& page);
    void Close();
    HelpPageBrowser* Browser() const { return Browser_; }

signals:
    void Closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    HelpPageBrowser* Browser_ = nullptr;
    QLabel* Caption_ = nullptr;
};
