/*
 * Renders a class summary as an HTML page and two CSV sheets and writes them to disk. The section
 * functions turn the summary into rows for Table and bars for BarChart, which do the HTML
 * escaping, so they are handed raw text. The sheets guard names against being taken for formulas
 * instead. Both rely on the summary's order: charts show only the head of a list, and the
 * confusion chart takes its scale from the first entry.
 */
#include "results_report.h"

#include <QDir>
#include <QSaveFile>
#include <algorithm>

#include "platform/file_io.h"
#include "platform/results_csv.h"

namespace {

// These limits cut the charts only; the tables keep all rows.
constexpr int ChartedItems = 30;
constexpr int ChartedConfusions = 20;

QString Escaped(const QString& text) { return text.toHtmlEscaped(); }

// Rounded to a whole percent: 2 of 3 gives "67%". With no rounds it is "0%".
QString Percent(int part, int whole) { return QString::number(FirstTimePercent(part, whole), 'f', 0) + '%'; }

// From an hour up the seconds are dropped: 3725 gives 1小时02分, while 125 gives 2分05秒. The second
// number is padded to two digits.
QString Duration(qint64 seconds) {
    if (seconds >= 3600) return QStringLiteral("%1小时%2分").arg(seconds / 3600).arg(seconds % 3600 / 60, 2, 10, QChar('0'));
    return QStringLiteral("%1分%2秒").arg(seconds / 60).arg(seconds % 60, 2, 10, QChar('0'));
}

// A chart's label stays on its line; the table beside it has the whole name.
QString ChartLabel(const QString& text) { return text.size() > 14 ? text.left(13) + QStringLiteral("…") : text; }

struct Bar {
    QString Label;
    double Value = 0;
    QString ValueText;
};

// fullValue is the value whose bar fills the whole 400 units. With 100, a value of 75 draws a bar
// 300 wide and puts its text at x = 220 + 300 + 6 = 526.
QString BarChart(const QString& id, const QString& caption, const std::vector<Bar>& bars, double fullValue) {
    constexpr int RowHeight = 24, LabelWidth = 220, BarWidth = 400;
    const int height = int(bars.size()) * RowHeight + 8;
    // The two-argument arg() fills %1 and %2 in one pass; the next call then fills both places of
    // %3 with the height.
    QString svg = QStringLiteral(R"(<svg id="%1" class="chart" role="img" aria-label="%2" xmlns="http://www.w3.org/2000/svg" width="720" height="%3" viewBox="0 0 720 %3">)")
                      .arg(id, Escaped(caption))
                      .arg(height);
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const int y = int(i) * RowHeight + 4;
        // A scale of 0, as with no confusions, must not be divided by. The clamp keeps a bar
        // inside its column even if a value exceeds the scale.
        const double width = fullValue > 0 ? BarWidth * std::clamp(bars[i].Value / fullValue, 0.0, 1.0) : 0;
        // Built by joining, not by arg(): a name holding "%1" must stay as it is.
        const QString textY = QString::number(y + 13);
        // The label may be shortened, so the bar's title holds it whole and a browser shows it on
        // hovering.
        svg += R"(<g class="bar"><text class="label" x=")" + QString::number(LabelWidth - 8) + R"(" y=")" + textY +
               R"(" text-anchor="end">)" + Escaped(ChartLabel(bars[i].Label)) + R"(</text><rect x=")" +
               QString::number(LabelWidth) + R"(" y=")" + QString::number(y) + R"(" width=")" +
               QString::number(width, 'f', 1) + R"(" height="16"><title>)" +
               Escaped(bars[i].Label + QStringLiteral("：") + bars[i].ValueText) + R"(</title></rect><text class="value" x=")" +
               QString::number(LabelWidth + width + 6, 'f', 1) + R"(" y=")" + textY + R"(">)" +
               Escaped(bars[i].ValueText) + "</text></g>";
    }
    return svg + QStringLiteral("</svg>\n");
}

// Headings and cells are escaped here, so a caller that escaped them first would show "&amp;" to
// the reader. The id goes in as it is and must be a plain literal.
QString Table(const QString& id, const QStringList& headings, const std::vector<QStringList>& rows) {
    QString html = QStringLiteral("<table id=\"%1\"><thead><tr>").arg(id);
    for (const QString& heading : headings) html += "<th>" + Escaped(heading) + "</th>";
    html += QStringLiteral("</tr></thead><tbody>\n");
    for (const QStringList& row : rows) {
        html += QStringLiteral("<tr>");
        for (const QString& cell : row) html += "<td>" + Escaped(cell) + "</td>";
        html += QStringLiteral("</tr>\n");
    }
    return html + QStringLiteral("</tbody></table>\n");
}

QString PupilSection(const ClassSummary& summary) {
    std::vector<QStringList> rows;
    std::vector<Bar> bars;
    for (const PupilSummary& p : summary.Pupils) {
        rows.push_back({p.Pupil, p.Machines.join(QStringLiteral("、")), QString::number(p.Answers),
                        QString::number(p.Right), QString::number(p.Wrong), QString::number(p.Score),
                        Duration(p.SecondsPlayed), QStringLiteral("%1 / %2").arg(p.RightFirstTime).arg(p.Rounds),
                        Percent(p.RightFirstTime, p.Rounds)});
        // The bar's length uses the exact share and its text the rounded one, so two pupils both
        // marked 67% may have slightly different bars.
        bars.push_back({p.Pupil, FirstTimePercent(p.RightFirstTime, p.Rounds), Percent(p.RightFirstTime, p.Rounds)});
    }
    return QStringLiteral("<h2>每个学生</h2>\n") +
           Table("pupils", {"学生", "电脑", "回答", "对", "错", "得分", "用时", "一次答对的轮数", "一次答对率"}, rows) +
           QStringLiteral("<h3>一次答对率</h3>\n") + BarChart("pupil-chart", "每个学生的一次答对率", bars, 100);
}

QString ItemSection(const ClassSummary& summary) {
    std::vector<QStringList> rows;
    std::vector<Bar> bars;
    for (const ItemSummary& item : summary.Items) {
        rows.push_back({item.Item, QString::number(item.Rounds), QString::number(item.RightFirstTime),
                        Percent(item.RightFirstTime, item.Rounds)});
        // The items come hardest first, so the first thirty are the ones worth charting.
        if (int(bars.size()) < ChartedItems)
            bars.push_back({item.Item, FirstTimePercent(item.RightFirstTime, item.Rounds),
                            Percent(item.RightFirstTime, item.Rounds)});
    }
    return QStringLiteral("<h2>每个部件（最难的在前）</h2>\n") +
           Table("items", {"部件", "轮数", "一次答对", "一次答对率"}, rows) +
           BarChart("item-chart", "每个部件一次答对的比例", bars, 100);
}

QString ConfusionSection(const ClassSummary& summary) {
    std::vector<QStringList> rows;
    std::vector<Bar> bars;
    // The list is sorted by falling count, so its first entry is the scale: counts of 8 and 2 draw
    // bars of 400 and 100. In another order, larger counts would be clamped to the same full
    // length.
    const int most = summary.Confusions.empty() ? 0 : summary.Confusions.front().Count;
    for (const Confusion& c : summary.Confusions) {
        rows.push_back({c.Target, c.Chosen, QString::number(c.Count)});
        if (int(bars.size()) < ChartedConfusions)
            bars.push_back({c.Target + QStringLiteral(" → ") + c.Chosen, double(c.Count), QString::number(c.Count)});
    }
    return QStringLiteral("<h2>混淆：要找的部件 → 放进去的（最常见的在前）</h2>\n") +
           Table("confusions", {"要找的", "放进去的", "次数"}, rows) +
           BarChart("confusion-chart", "最常见的混淆", bars, most);
}

// With nothing skipped the heading is left out as well.
QString SkippedSection(const std::vector<SkippedEntry>& skipped) {
    if (skipped.empty()) return {};
    QString html = QStringLiteral("<h2>没有读的行</h2>\n<ul id=\"skipped\">\n");
    for (const SkippedEntry& entry : skipped) {
        const QString where = entry.Line ? QStringLiteral("第 %1 行").arg(entry.Line) : QStringLiteral("整个文件");
        html += "<li>" + Escaped(entry.File + ' ' + where + QStringLiteral("：") + entry.Reason) + "</li>\n";
    }
    return html + QStringLiteral("</ul>\n");
}

// Must stay plain ASCII, since the page reads it with fromLatin1.
const char* const PageStyle =
    "body{font-family:'WenQuanYi Zen Hei','Noto Sans CJK SC',sans-serif;margin:2em;color:#222}"
    "table{border-collapse:collapse;margin:1em 0}th,td{border:1px solid #bbb;padding:.3em .7em;text-align:left}"
    "th{background:#eef}.chart rect{fill:#4a7fc1}.chart text{font-size:13px}";

// A spreadsheet takes a cell starting with = + - @ for a formula: a name
// typed by a pupil must stay text.
QString SheetText(const QString& text) {
    // Only the first character counts: "=1+1" becomes "'=1+1", while "a=1" stays unchanged. Empty
    // text is returned before front() is called, which needs a character.
    static const QString FormulaStarts = QStringLiteral("=+-@\t\r");
    return !text.isEmpty() && FormulaStarts.contains(text.front()) ? '\'' + text : text;
}

void WriteWhole(const QString& path, const QByteArray& bytes) {
    // QSaveFile writes to a temporary file and puts it in place at commit(). When an earlier step
    // fails, the exception leaves the old report untouched and the temporary file is dropped.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw ProgramError(QStringLiteral("写不了报告文件 %1：%2").arg(QDir::toNativeSeparators(path), file.errorString()).toStdString());
}

}  // namespace

QByteArray ReportPage(const ClassSummary& summary, const std::vector<SkippedEntry>& skipped) {
    // No script, no style or picture from anywhere: the page's own policy
    // holds even if a name in it were to slip past the escaping.
    QString html = QStringLiteral(
                       "<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\">\n"
                       "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'\">\n"
                       "<title>成绩报告</title><style>%1</style></head><body>\n<h1>成绩报告</h1>\n")
                       .arg(QString::fromLatin1(PageStyle));
    // Only numbers pass through arg() here; the sections holding names are appended afterwards, so
    // a "%1" in a name is not replaced.
    html += QStringLiteral("<p id=\"overview\">%1 个记录文件，%2 名学生，%3 个回答。</p>\n")
                .arg(summary.Sessions)
                .arg(summary.Pupils.size())
                .arg(summary.Answers);
    html += PupilSection(summary) + ItemSection(summary) + ConfusionSection(summary) + SkippedSection(skipped);
    return (html + QStringLiteral("</body></html>\n")).toUtf8();
}

QByteArray PupilsSheet(const ClassSummary& summary) {
    // The three leading bytes are the UTF-8 byte order mark, by which a spreadsheet such as Excel
    // recognises the encoding of the Chinese text.
    QByteArray sheet = "\xEF\xBB\xBF" + EncodeCsvRow({"学生", "电脑", "回答", "对", "错", "得分", "用时（秒）", "轮数",
                                                     "一次答对的轮数", "一次答对率（%）"});
    for (const PupilSummary& p : summary.Pupils) {
        QStringList machines;
        for (const QString& machine : p.Machines) machines << SheetText(machine);
        // Only names go through SheetText. A score of -5 would otherwise gain a quote and no
        // longer be a number to sum.
        sheet += EncodeCsvRow({SheetText(p.Pupil), machines.join(' '), QString::number(p.Answers),
                               QString::number(p.Right), QString::number(p.Wrong), QString::number(p.Score),
                               QString::number(p.SecondsPlayed), QString::number(p.Rounds),
                               QString::number(p.RightFirstTime),
                               QString::number(FirstTimePercent(p.RightFirstTime, p.Rounds), 'f', 1)});
    }
    return sheet;
}

QByteArray ConfusionsSheet(const ClassSummary& summary) {
    QByteArray sheet = "\xEF\xBB\xBF" + EncodeCsvRow({"要找的", "放进去的", "次数"});
    // Both names come from the logs, so both are guarded; the count is a plain number.
    for (const Confusion& c : summary.Confusions)
        sheet += EncodeCsvRow({SheetText(c.Target), SheetText(c.Chosen), QString::number(c.Count)});
    return sheet;
}

// reportBase carries no ".html": "r" gives r.html, r-pupils.csv and r-confusions.csv. The files
// are replaced one by one, so a failure at the second leaves the new page in place and the sheets
// as they were.
QStringList WriteResultsReport(const QString& reportBase, const ClassSummary& summary,
                               const std::vector<SkippedEntry>& skipped) {
    const QStringList paths = {reportBase + ".html", reportBase + "-pupils.csv", reportBase + "-confusions.csv"};
    WriteWhole(paths[0], ReportPage(summary, skipped));
    WriteWhole(paths[1], PupilsSheet(summary));
    WriteWhole(paths[2], ConfusionsSheet(summary));
    return paths;
}
