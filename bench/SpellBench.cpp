// Underlining a full problem text (8,191 characters, about 1,500 words) with the US English
// dictionary: cold, with every word new to the edit, and warm, when the text changes and the
// words were seen before. The warm pass is what typing costs; the goal is under 5 ms.
#include "CSpellEdit.h"
#include "DeskPaths.h"
#include "SpellDictionaries.h"
#include "SystemSettings.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Dictionaries
{
    fs::path dir = fs::temp_directory_path() / ("qvspellbench-" + std::to_string(getpid()));
    Dictionaries()
    {
        fs::create_directories(dir / "REPORTS");
        fs::copy_file("/usr/share/hunspell/en_US.aff", dir / "REPORTS" / "en_US.aff");
        fs::copy_file("/usr/share/hunspell/en_US.dic", dir / "REPORTS" / "en_US.dic");
        std::snprintf(g_szDataDir, sizeof g_szDataDir, "%s", dir.string().c_str());
        g_SystemSettings.bUseSpellChecker = 1;
        SetSpellLocale("en_US");
        LoadSpellDictionaries();
    }
    ~Dictionaries()
    {
        UnloadSpellDictionaries();
        fs::remove_all(dir);
    }
};

// A problem text of about 1,500 different words from the dictionary, every tenth one
// misspelt and every twelfth followed by a line end, cut to the editor's limit.
QString ProblemText()
{
    std::ifstream dic("/usr/share/hunspell/en_US.dic");
    std::string line;
    std::getline(dic, line);
    QStringList words;
    for (int n = 0; std::getline(dic, line);) {
        const std::string word = line.substr(0, line.find('/'));
        if (word.size() >= 3 && word.size() <= 5 && ++n % 6 == 0)
            words << QString::fromStdString(word);
    }
    QString text;
    int n = 0;
    for (const QString& w : words) {
        if (text.size() >= 8191)
            break;
        text += (++n % 10 == 0) ? w + QStringLiteral("qx") : w;
        text += (n % 12 == 0) ? QLatin1Char('\n') : QLatin1Char(' ');
    }
    return text.left(8191);
}

void BM_UnderlineCold(benchmark::State& state)
{
    Dictionaries d;
    const QString text = ProblemText();
    for (auto _ : state) {
        state.PauseTiming();
        CSpellEdit edit;
        edit.setPlainText(text);
        state.ResumeTiming();
        edit.UnderlineMisspelled();
        benchmark::DoNotOptimize(edit.Highlighter()->CachedWords());
    }
}
BENCHMARK(BM_UnderlineCold)->Unit(benchmark::kMillisecond);

void BM_UnderlineWarm(benchmark::State& state)
{
    Dictionaries d;
    const QString text = ProblemText();
    CSpellEdit edit;
    edit.setPlainText(text);
    edit.UnderlineMisspelled();
    for (auto _ : state)
        edit.UnderlineMisspelled();
    state.counters["words"] = static_cast<double>(edit.Highlighter()->CachedWords());
}
BENCHMARK(BM_UnderlineWarm)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
