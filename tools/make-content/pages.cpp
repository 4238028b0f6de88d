// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QStringList>
#include <stdexcept>
#include <vector>

#include "item_drawings.h"
#include "style.h"

namespace {

constexpr int Width = 1370;
constexpr int Height = 846;

// One item picture and its place on the page. Item is UTF-8 and must be a name that DrawItemAt
// knows, or drawing the page throws.
struct Figure {
    const char* Item;
    QRectF Box;
};

// The content of one topic page. Figures are listed front to back, and each entry of Lines becomes
// a paragraph with its own bullet.
struct Topic {
    const char* Title;
    std::vector<Figure> Figures;
    std::vector<const char*> Lines;
};

// Places inside the white panel that TopicPage draws from (30, 168) to (570, 808). Whole serves a
// topic with a single figure. Front and Behind serve a pair and overlap on purpose in a corner 180
// wide and 67 high: x 270 to 450, y 505 to 572.
const QRectF Whole(40, 190, 500, 500);
const QRectF Front(50, 172, 400, 400);
const QRectF Behind(270, 505, 290, 290);

// The position in this table is the topic number less one, so moving an entry changes the page it
// is drawn on.
const Topic Topics[] = {
    {"主板",
     {{"主板", Whole}},
     {"主板是电脑里最大的一块电路板，也叫母板或系统板。",
      "它把CPU、内存条、显示卡、硬盘等部件连在一起，让它们互相传送数据。",
      "主要部分：CPU插座、内存插槽、扩展插槽、芯片组、硬盘接口和背板上的各种接口。",
      "主板上还有一块纽扣电池，用来保存时间和BIOS设置。",
      "常见的大小规格有ATX和Micro-ATX；选主板要看它支持哪种CPU和内存。",
      "安装前先摸一下金属物体放掉静电，拿主板要拿边缘。"}},
    {"CPU",
     {{"CPU", Front}, {"CPU风扇", Behind}},
     {"CPU是中央处理器，是电脑的“大脑”，负责计算和指挥其他部件工作。",
      "它是一块方形的芯片，正面是金属顶盖，背面有许多针脚或触点。",
      "衡量CPU的主要指标：主频（例如3.6 GHz）、核心数和线程数、缓存大小。",
      "CPU工作时会发热，必须装上散热器和风扇，中间涂上导热硅脂。",
      "CPU装在主板的CPU插座上，角上的三角标记要对准插座上的标记。",
      "针脚很娇气，不要用手摸，也不能碰弯。"}},
    {"内存条",
     {{"内存条", Whole}},
     {"内存条是电脑的“工作台”，临时存放正在运行的程序和数据。",
      "它的速度比硬盘快得多，但是一断电，里面的内容就会消失。",
      "内存条由电路板、一排内存芯片和底部的金手指组成。",
      "常见容量有8 GB、16 GB、32 GB；类型有DDR4、DDR5等，还要看频率。",
      "金手指上的缺口要对准插槽里的凸起，两边卡扣扣紧才算插好。",
      "插拔内存条前一定要关机断电；不要用手摸金手指。"}},
    {"硬盘",
     {{"硬盘", Front}, {"固态硬盘", Behind}},
     {"硬盘是电脑长期保存数据的地方，关机以后文件也不会丢失。",
      "机械硬盘里有高速旋转的盘片，磁头在盘片上方读写数据。",
      "常见转速是每分钟5400转或7200转；容量用GB、TB表示，1 TB约等于1000 GB。",
      "固态硬盘用闪存芯片保存数据，没有转动的部件，速度更快，也更抗震。",
      "硬盘通过SATA接口或M.2接口与主板相连。",
      "机械硬盘怕震动，开着机不要搬动电脑；重要的文件要经常备份。"}},
    {"显示器及显示卡",
     {{"显示器", Front}, {"显示卡", Behind}},
     {"显示器是输出设备，把文字、图片和视频显示给我们看。",
      "显示卡（显卡）把电脑里的图像数据变成显示器能显示的信号。",
      "显示器的主要指标：屏幕尺寸（例如24英寸，指对角线的长度）、分辨率（例如1920×1080）和刷新率。",
      "显卡由图形芯片（GPU）、显存、散热风扇和输出接口（HDMI、DP）组成。",
      "显卡插在主板的PCIe插槽上，再用数据线连到显示器。",
      "擦屏幕要用干的软布，不要用手指戳屏幕；看屏幕久了要让眼睛休息。"}},
    {"打印机",
     {{"打印机", Whole}},
     {"打印机是输出设备，能把电脑里的文字和图片打印到纸上。",
      "常见的有喷墨打印机、激光打印机和针式打印机。",
      "喷墨打印机靠墨盒喷出细小的墨滴；激光打印机用硒鼓和碳粉。",
      "打印速度用“页/分钟”表示，打印精度用dpi（每英寸点数）表示。",
      "打印机通过USB线或网络与电脑相连，使用前要先安装驱动程序。",
      "纸要放整齐；卡纸时先关掉电源，再轻轻把纸拉出来。"}},
    {"软驱和软盘",
     {{"软盘", Front}, {"软驱", Behind}},
     {"软盘是早期电脑常用的移动存储器，软驱是读写软盘的设备。",
      "常见的3.5英寸软盘容量只有1.44 MB，只能存几张照片。",
      "软盘外面是塑料外壳，里面是一片涂着磁性材料的圆形薄片。",
      "金属滑片保护里面的盘片；打开写保护小窗，软盘就只能读不能写。",
      "软驱的指示灯亮着时正在读写，这时不能取出软盘。",
      "软盘怕磁铁、高温和折弯；现在它已经被优盘和光盘代替了。"}},
    {"键盘和鼠标",
     {{"键盘", Front}, {"鼠标", Behind}},
     {"键盘和鼠标是最常用的输入设备，我们用它们给电脑下命令。",
      "键盘上有字母键、数字键、功能键（F1～F12）、方向键和空格键等，常见的有104个键。",
      "鼠标有左键、右键和中间的滚轮：单击、双击、右击和拖动都靠它。",
      "光电鼠标用底部的灯光和传感器感知自己的移动。",
      "它们通过USB接口或无线接收器与电脑相连。",
      "打字时手腕要放平；不要在键盘旁边吃东西、喝水，键盘要保持清洁。"}},
    {"光驱及光盘",
     {{"光驱", Front}, {"光盘", Behind}},
     {"光盘是用激光读写数据的圆形盘片，光驱是读写光盘的设备。",
      "常见光盘的容量：CD约700 MB，DVD约4.7 GB，蓝光光盘约25 GB。",
      "光驱里有激光头、电机和托盘；按一下弹出键，托盘就会伸出来。",
      "光驱的速度用倍速表示，例如DVD光驱的16⁠倍速。",
      "拿光盘要捏住边缘和中心孔，不要摸有数据的那一面。",
      "光盘怕划伤、弯折和暴晒，用完要放回盒子里。"}},
    {"优盘",
     {{"优盘", Whole}},
     {"优盘（U盘）是一种小巧的移动存储器，用闪存芯片保存数据。",
      "它插在电脑的USB接口上就能用，不需要另接电源。",
      "优盘由USB插头、闪存芯片、控制芯片和外壳组成。",
      "常见容量有32 GB、64 GB、128 GB等；USB 3.0比USB 2.0传得更快。",
      "拔出优盘前，先在电脑上选择“安全弹出”，等指示灯不闪了再拔。",
      "优盘要防水、防摔；重要的文件要在别处再存一份。"}},
};
// TopicPage checks its argument against TopicCount and then indexes the table, so the two sizes
// must agree; a mismatch stops the build.
static_assert(std::size(Topics) == TopicCount, "a page drawn for every topic the program shows");

void PageGround(QPainter& p) {
    QLinearGradient g(0, 0, 0, Height);
    g.setColorAt(0, QColor(0xFB, 0xFC, 0xFE));
    g.setColorAt(1, QColor(0xE6, 0xEE, 0xF7));
    p.fillRect(QRect(0, 0, Width, Height), g);
}

void TitleBand(QPainter& p, const QString& title, int topic) {
    QLinearGradient g(0, 0, Width, 0);
    g.setColorAt(0, Palette::Blue);
    g.setColorAt(1, QColor(0x5C, 0xA8, 0xE8));
    p.fillRect(QRect(0, 0, Width, 130), g);
    p.fillRect(QRect(0, 130, Width, 8), Palette::Orange);
    ShadedDisc(p, QPointF(90, 65), 44, Qt::white, Palette::Light, 0);
    // The number's box is the square around the disc: 90 - 44 = 46 and 65 - 44 = 21. Topic 10 has
    // two digits and takes the smaller font to stay inside.
    DrawHeavyText(p, QRectF(46, 21, 88, 88), QString::number(topic), HeadingFont(topic < 10 ? 50 : 40), Palette::Blue);
    DrawHeavyText(p, QRectF(170, 0, Width - 200, 130), title, HeadingFont(68), Qt::white, Qt::AlignLeft);
}

// The teaching text: one paragraph per line of the table, each with a round
// bullet, wrapped to the column; the size shrinks until everything fits.
void TeachingText(QPainter& p, const std::vector<const char*>& lines, const QRectF& column) {
    // Each size from 36 down is measured in full before anything is drawn, and the first that fits
    // is used. Size 20 is drawn whether it fits or not, so the text is not dropped when it is too
    // long.
    for (int size = 36; size >= 20; size -= 1) {
        const QFont font = TextFont(size);
        const QFontMetricsF metrics(font);
        const qreal gap = size * 0.55;
        qreal total = 0;
        std::vector<QRectF> boxes;
        for (const char* line : lines) {
            // The width and font must match those of the drawText call below, or the lines would
            // break differently from what was measured. The height of 10000 just leaves room for
            // wrapping.
            const QRectF text(column.left() + size * 1.2, 0, column.width() - size * 1.2, 10000);
            boxes.push_back(metrics.boundingRect(text, Qt::TextWordWrap, QString::fromUtf8(line)));
            total += boxes.back().height() + gap;
        }
        // total holds a gap after every paragraph, but the last one has nothing below it and is
        // taken off. Six paragraphs at size 36 have gaps of 19.8, and five of them count.
        if (total - gap > column.height() && size > 20) continue;
        p.setFont(font);
        // Centres the block in the column. If size 20 is still too tall the difference is
        // negative, and the text runs over equally at top and bottom.
        qreal y = column.top() + (column.height() - (total - gap)) / 2;
        for (size_t i = 0; i < lines.size(); ++i) {
            p.setPen(Qt::NoPen);
            p.setBrush(i % 2 ? Palette::Orange : Palette::Blue);
            // Bullet and indent scale with the font: at size 36 the bullet ends about 22 from the
            // column's left edge and the text begins at 43.2. Measuring down from the ascent sets
            // it beside the paragraph's first line.
            p.drawEllipse(QPointF(column.left() + size * 0.4, y + metrics.ascent() * 0.62), size * 0.22, size * 0.22);
            p.setPen(Palette::Ink);
            p.drawText(QRectF(column.left() + size * 1.2, y, column.width() - size * 1.2, boxes[i].height() + 2),
                       Qt::TextWordWrap, QString::fromUtf8(lines[i]));
            y += boxes[i].height() + gap;
        }
        return;
    }
}

}  // namespace

QImage TopicPage(int topic) {
    // Must come before the lookup, as topic counts from 1 and is used as an index right after.
    if (topic < 1 || topic > TopicCount) throw std::invalid_argument("no topic page " + std::to_string(topic));
    const Topic& t = Topics[topic - 1];
    QImage image = NewCanvas(Width, Height);
    QPainter p(&image);
    PreparePainter(p);
    PageGround(p);
    ShadedBox(p, QRectF(30, 168, 540, 640), 28, Qt::white, QColor(0xF1, 0xF5, 0xFA), 0);
    // Drawn in reverse, so the figure listed first is painted last and covers the corner it shares
    // with the second.
    for (auto it = t.Figures.rbegin(); it != t.Figures.rend(); ++it)
        DrawItemAt(p, QString::fromUtf8(it->Item), it->Box);
    TitleBand(p, QString::fromUtf8(t.Title), topic);
    // The column runs from x 610 to 1330, leaving 40 free on either side: to the panel's edge at
    // 570 and to the page's edge at 1370.
    TeachingText(p, t.Lines, QRectF(610, 175, 720, 630));
    return image;
}

QImage StartPage() {
    QImage image = NewCanvas(Width, Height);
    QPainter p(&image);
    PreparePainter(p);
    QLinearGradient sky(0, 0, 0, Height);
    sky.setColorAt(0, QColor(0x2B, 0x5C, 0xA8));
    sky.setColorAt(1, QColor(0x7B, 0xBC, 0xEE));
    p.fillRect(image.rect(), sky);
    // Ten items at steps of 131 fill the row: the last begins at 30 + 9 * 131 = 1209 and ends at
    // 1339. An eleventh would run off the page.
    const QStringList parade{"主板", "CPU", "内存条", "硬盘", "显示器", "打印机", "键盘", "鼠标", "光盘", "优盘"};
    for (int i = 0; i < parade.size(); ++i)
        DrawItemAt(p, parade[i], QRectF(30 + i * 131, 660, 130, 130));
    DrawHeavyText(p, QRectF(0, 40, Width, 170), "Tesselka", HeadingFont(130), Qt::white);
    DrawHeavyText(p, QRectF(0, 200, Width, 90), "电脑硬件认识", HeadingFont(64), Qt::white);
    ShadedBox(p, QRectF(185, 320, 1000, 310), 30, QColor(255, 255, 255, 235), QColor(240, 246, 252, 235), 0);
    const char* steps[] = {"玩游戏：选菜单“游戏选择”→“游戏１”或“游戏２”",
                           "学硬件：选菜单“硬件学习”，或在窗口里单击右键",
                           "换背景、开关音乐、看帮助：都在菜单栏上"};
    p.setFont(HeadingFont(37, false));
    // The count is written out, so a step added to the array needs a change here too. Rows lie 90
    // apart, with centres at 385, 475 and 565 inside the panel that ends at 630.
    for (int i = 0; i < 3; ++i) {
        ShadedDisc(p, QPointF(250, 385 + i * 90), 26, Palette::Orange.lighter(120), Palette::Orange, 0);
        p.setPen(Qt::white);
        // This box is the square around the disc, and the text box below is centred on the same
        // height, so number and sentence line up.
        p.drawText(QRectF(224, 359 + i * 90, 52, 52), Qt::AlignCenter, QString::number(i + 1));
        p.setPen(Palette::Ink);
        p.drawText(QRectF(300, 355 + i * 90, 870, 60), Qt::AlignVCenter | Qt::AlignLeft, QString::fromUtf8(steps[i]));
    }
    return image;
}
