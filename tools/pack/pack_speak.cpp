// SPDX-License-Identifier: GPL-3.0-or-later
#include "pack_speak.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <stdexcept>
#include <vector>

#include "check_findings.h"
#include "game/catalogue_reader.h"
#include "game/pack_layout.h"
#include "game/pinyin_lines.h"
#include "pack_build.h"
#include "platform/file_io.h"
#include "platform/gbk_text.h"
#include "pinyin_guess.h"
#include "spoken_name.h"
#include "stop_request.h"
#include "working_directory.h"

namespace {

std::string Utf8(const QString& text) { return text.toStdString(); }

std::string SpokenNamePath(int item) { return PackLayout::SpokenName(item); }

struct SpeechPlan {
    QStringList Names;                 // the catalogue's names, UTF-8
    QStringList Pinyin;                // each name's, from image/py.txt or guessed
    bool WritePinyin = false;          // the pack has no image/py.txt: the guesses are written
    QString ImageFolder = "image";     // as the pack spells it ("Image" from a Windows copy)
    std::vector<int> ItemsToSpeak;     // catalogue lines, from 1
    QSet<QString> Replaced;            // files of image/ the new ones take the place of
    int Kept = 0;
};

// Read from inside the pack, the way the program reads it.
SpeechPlan PlanSpeech(const SpeakRequest& request) {
    const WorkingDirectory inside(request.PackFolder);
    if (!inside.Entered()) throw WriteFailed(Utf8("读不了文件夹 " + request.PackFolder));
    SpeechPlan plan;
    for (const std::string_view name : ReadCatalogue()) plan.Names << FromGbk(name);
    plan.ImageFolder = QFileInfo(QString::fromStdString(HostPath(CataloguePath))).path();
    plan.WritePinyin = !PackFileExists(PackLayout::Pinyin);
    const std::vector<std::string> lines = ReadPinyinLines();
    for (int item = 1; item <= plan.Names.size(); ++item)
        plan.Pinyin << (plan.WritePinyin ? GuessPinyin(plan.Names[item - 1])
                                         : QString::fromStdString(PinyinOf(lines, item)));
    for (int item = 1; item <= plan.Names.size(); ++item) {
        const std::string path = SpokenNamePath(item);
        if (PackFileExists(path) && !request.Force) {
            ++plan.Kept;
            continue;
        }
        plan.ItemsToSpeak.push_back(item);
        if (PackFileExists(path)) plan.Replaced << QFileInfo(QString::fromStdString(HostPath(path))).fileName();
    }
    return plan;
}

// Everything of the old pack but the spoken names being replaced.
void KeepOldPack(PackBuild& build, const QDir& pack, const SpeechPlan& plan) {
    const auto everything = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    for (const QString& name : pack.entryList(everything))
        if (name != plan.ImageFolder) build.Keep(name);
    for (const QString& name : QDir(pack.filePath(plan.ImageFolder)).entryList(everything))
        if (!plan.Replaced.contains(name)) build.Keep(plan.ImageFolder + "/" + name);
}

void WriteSpokenNames(const SpeakRequest& request, const SpeechPlan& plan) {
    // Spoken before the build starts: a name the engine refuses writes nothing.
    std::vector<QByteArray> spoken;
    for (const int item : plan.ItemsToSpeak) {
        StopIfAsked();
        spoken.push_back(SpeakName(plan.Names[item - 1], plan.Pinyin[item - 1]));
    }
    PackBuild build(request.PackFolder);
    KeepOldPack(build, QDir(request.PackFolder), plan);
    for (std::size_t i = 0; i < spoken.size(); ++i) {
        StopIfAsked();
        build.Write(plan.ImageFolder + "/s" + QString::number(plan.ItemsToSpeak[i]) + ".wav", spoken[i]);
    }
    if (plan.WritePinyin) build.Write(plan.ImageFolder + "/py.txt", (plan.Pinyin.join('\n') + '\n').toUtf8());
    StopIfAsked();
    build.Commit();
}

}  // namespace

int SpeakPack(const SpeakRequest& request, std::ostream& out, std::ostream& err) {
    const QFileInfo folder(request.PackFolder);
    if (!folder.isDir() || !folder.isReadable()) {
        err << "读不了文件夹 " << Utf8(request.PackFolder) << std::endl;
        return 2;
    }
    const std::string unchanged = "\n没有改动；" + Utf8(request.PackFolder) + " 保持原样。";
    try {
        const SpeechPlan plan = PlanSpeech(request);
        if (!plan.ItemsToSpeak.empty() || plan.WritePinyin) WriteSpokenNames(request, plan);
        out << "读名字的声音：新生成 " << plan.ItemsToSpeak.size() << " 个，保留已有的 " << plan.Kept
            << " 个（共 " << plan.Names.size() << " 项）。" << std::endl;
        if (plan.Kept > 0) out << "要连已有的一起重新生成，请加 --force。" << std::endl;
        if (plan.WritePinyin)
            out << "拼音：按常用读音猜出 " << plan.Names.size() << " 项，写进了 " << Utf8(plan.ImageFolder)
                << "/py.txt；多音字请用 tesselka-pack check 找出来确认。" << std::endl;
        return 0;
    } catch (const ProgramError& error) {  // the catalogue, as the game start would refuse it
        err << "读不了目录 image/0.txt：" << error.what() << unchanged << std::endl;
        return 1;
    } catch (const Stopped&) {
        err << "\n已中断" << unchanged << std::endl;
        return 130;
    } catch (const std::exception& failure) {  // a failed write, the speech engine, memory
        err << "出错：" << failure.what() << unchanged << std::endl;
        return 2;
    }
}
