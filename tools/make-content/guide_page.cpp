// SPDX-License-Identifier: GPL-3.0-or-later
#include "guide_page.h"

#include <md4c-html.h>

#include <QByteArray>
#include <QRegularExpression>
#include <stdexcept>

namespace {

// Turns a Markdown guide into one complete HTML page: md4c hands its output to Append piece by
// piece, and the collected body goes between a fixed head, titled from the guide's first line, and
// the closing tags.
const char* const PageHead =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n"
    "<html>\n"
    "<head>\n"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n"
    "<link rel=\"stylesheet\" type=\"text/css\" href=\"help.css\">\n"
    "<title>%1</title>\n"
    "</head>\n"
    "<body>\n";

void Append(const MD_CHAR* text, MD_SIZE size, void* page) {
    static_cast<QByteArray*>(page)->append(text, static_cast<qsizetype>(size));
}

// The guide's title: its first heading.
QString TitleOf(const QString& markdown) {
    return markdown.section('\n', 0, 0).remove(QRegularExpression(QStringLiteral("^#+\\s*"))).trimmed();
}

}  // namespace

QString GuidePageHtml(const QString& markdown) {
    const QByteArray source = markdown.toUtf8();
    QByteArray body;
    if (md_html(source.constData(), static_cast<MD_SIZE>(source.size()), Append, &body, MD_DIALECT_GITHUB, 0) != 0)
        throw std::runtime_error("the teacher's guide is not Markdown md4c can read");
    // The title is escaped and filled in before the body is joined on, so a %1 in the guide's own
    // text stays as written.
    return QString::fromUtf8(PageHead).arg(TitleOf(markdown).toHtmlEscaped()) + QString::fromUtf8(body) +
           QStringLiteral("</body>\n</html>\n");
}
