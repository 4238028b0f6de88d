// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/help_view.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QStringDecoder>
#include <QTextDocument>
#include <QVBoxLayout>

#include "platform/gbk_text.h"

namespace {

const QString HowToLeave = QStringLiteral("使用帮助　（按 Esc 键或点“返回”关闭帮助）");
const QString LinkLeavesTheHelp = QStringLiteral("这个链接指向帮助以外的地方，不能打开。（按 Esc 键或点“返回”关闭帮助）");

// The file's bytes, or nothing when it is larger than `bound` or unreadable.
std::optional<QByteArray> ReadBounded(const QString& path, qint64 bound) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > bound) return std::nullopt;
    QByteArray bytes = file.read(bound + 1);
    if (bytes.size() > bound || file.error() != QFileDevice::NoError) return std::nullopt;
    return bytes;
}

// A page says its code page in its head; the compiled help's pages are in
// GBK, which Qt's own decoders do not know.
QString DecodePage(const QByteArray& bytes) {
    QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
    if (!decoder.isValid()) return FromGbk(std::string_view(bytes.constData(), size_t(bytes.size())));
    return decoder.decode(bytes);
}

// The picture's size is read from its header before anything is decoded.
QImage DecodePicture(QByteArray bytes) {
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    const int side = HelpPageBrowser::MaximumPictureSide;
    if (!size.isValid() || size.width() > side || size.height() > side) return {};
    return reader.read();
}

}  // namespace

HelpPageBrowser::HelpPageBrowser(QWidget* parent) : QTextBrowser(parent) {
    // Links are followed here, after their check, never by Qt or the desktop.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &HelpPageBrowser::Follow);
}

void HelpPageBrowser::SetFolder(const QString& folder) { Folder_ = QFileInfo(folder).canonicalFilePath(); }

QUrl HelpPageBrowser::Resolved(const QUrl& address) const {
    return address.isRelative() ? source().resolved(address) : address;
}

bool HelpPageBrowser::Reads(const QUrl& address) const {
    const QUrl resolved = Resolved(address);
    if (Folder_.isEmpty() || !resolved.isLocalFile()) return false;
    // Links and symbolic links are followed to the file they end at.
    const QFileInfo file(resolved.toLocalFile());
    return file.isFile() && file.canonicalFilePath().startsWith(Folder_ + QLatin1Char('/'));
}

void HelpPageBrowser::Follow(const QUrl& address) {
    const QUrl resolved = Resolved(address);
    if (!Reads(resolved)) {
        emit LinkRefused(resolved);
        return;
    }
    setSource(resolved);
}

QVariant HelpPageBrowser::loadResource(int type, const QUrl& name) {
    const QUrl resolved = Resolved(name);
    if (type == QTextDocument::ImageResource) {
        if (!Reads(resolved)) return QImage();
        const auto bytes = ReadBounded(resolved.toLocalFile(), MaximumPictureBytes);
        return bytes ? DecodePicture(*bytes) : QImage();
    }
    if (!Reads(resolved)) return QString();
    const auto bytes = ReadBounded(resolved.toLocalFile(), MaximumPageBytes);
    return bytes ? DecodePage(*bytes) : QString();
}

HelpView::HelpView(QWidget* over) : QWidget(over) {
    // The window's own colours, not the dark margin of a full screen.
    setPalette(QApplication::palette(this));
    setAutoFillBackground(true);
    Caption_ = new QLabel(HowToLeave, this);
    auto* back = new QPushButton(QStringLiteral("返回"), this);
    back->setFocusPolicy(Qt::NoFocus);  // the keys stay in the pages
    auto* header = new QHBoxLayout;
    header->setContentsMargins(8, 4, 8, 4);
    header->addWidget(Caption_, 1);
    header->addWidget(back);
    Browser_ = new HelpPageBrowser(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(header);
    layout->addWidget(Browser_, 1);
    connect(back, &QPushButton::clicked, this, &HelpView::Close);
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut),
            &QShortcut::activated, this, &HelpView::Close);
    connect(Browser_, &HelpPageBrowser::LinkRefused, this, [this] { Caption_->setText(LinkLeavesTheHelp); });
    connect(Browser_, &QTextBrowser::sourceChanged, this, [this] { Caption_->setText(HowToLeave); });
    over->installEventFilter(this);
    hide();
}

bool HelpView::Show(const QString& folder, const QString& page) {
    Browser_->SetFolder(folder);
    const QUrl address = QUrl::fromLocalFile(QDir(folder).absoluteFilePath(page));
    if (!Browser_->Reads(address) || !ReadBounded(address.toLocalFile(), HelpPageBrowser::MaximumPageBytes))
        return false;
    Browser_->clearHistory();
    Browser_->setSource(address);
    Caption_->setText(HowToLeave);
    setGeometry(parentWidget()->rect());
    show();
    raise();
    Browser_->setFocus();
    return true;
}

void HelpView::Close() {
    if (isHidden()) return;
    hide();
    emit Closed();
}

// The pages cover whatever size the window takes (a kiosk's full screen).
bool HelpView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}
