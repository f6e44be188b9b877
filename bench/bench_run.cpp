// After a run: from Stop to the program being gone, and the work of reading a program's error
// stream into the message pane.
#include "bench/bench_main.h"

#include "platform/FilePath.h"
#include "platform/Process.h"
#include "toolchain/MessagePane.h"
#include "toolchain/RunMessages.h"
#include "toolchain/RunScript.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <chrono>

namespace {

void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

// Compiles `source` as Spin.java into `folder` with the JDK of the javac on PATH; its java, or
// empty when there is no javac.
QString compileSpin(const QString &folder, const QByteArray &source)
{
    const QString javac = QStandardPaths::findExecutable("javac");
    if (javac.isEmpty())
        return {};
    write(folder + "/Spin.java", source);
    QProcess compile;
    compile.start(javac, {"-d", folder, folder + "/Spin.java"});
    compile.waitForFinished(-1);
    return QFileInfo(QFileInfo(javac).canonicalFilePath()).absolutePath() + "/java";
}

// Stop pressed while a program spins in an endless loop, having started another program: the
// time from reading its record to the whole process group having ended.
void BM_StopToProgramGone(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString java
        = compileSpin(dir.path(),
                      "class Spin {\n"
                      "  public static void main(String[] a) throws Exception {\n"
                      "    new ProcessBuilder(\"sleep\", \"600\").inheritIO().start();\n"
                      "    System.out.println(\"spinning\");\n"
                      "    long n = 0; while (true) n++;\n"
                      "  }\n"
                      "}\n");
    if (java.isEmpty()) {
        state.SkipWithError("no javac");
        return;
    }
    const QString record = dir.path() + "/run.pid";
    for (auto _ : state) {
        state.PauseTiming();
        // As the run script starts it: a group of its own, its ids in a record.
        QProcess program;
        program.start("setsid",
                      {"sh",
                       "-c",
                       "read -r pid name state parent group session rest < /proc/self/stat; "
                       "echo \"$pid $group $session\" > \"$0\"; exec \"$1\" -cp \"$2\" Spin",
                       record,
                       java,
                       dir.path()});
        program.waitForReadyRead(-1); // "spinning": it runs, and has started the sleep
        state.ResumeTiming();

        QFile file(record);
        file.open(QIODevice::ReadOnly);
        const auto ids = toolchain::ReadPidFileText(file.readAll().toStdString());
        if (!ids || !platform::process::endProgram(*ids)) {
            state.SkipWithError("the program was not ended");
            break;
        }
        while (platform::process::processGroupAlive(ids->group))
            QThread::usleep(200);

        state.PauseTiming();
        program.waitForFinished(-1);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StopToProgramGone)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

// Stop pressed while a program under the launcher spins, having started one program in its group
// and one in a session of its own (setsid): the time from reading its record to the launcher's
// end, which comes only once every process below it has ended and been reaped.
void BM_StopToEveryDescendantGone(benchmark::State &state)
{
    const QString launcher = platform::process::launcherPath().toQt();
    QTemporaryDir dir;
    const QString java = compileSpin(
        dir.path(),
        "class Spin {\n"
        "  public static void main(String[] a) throws Exception {\n"
        "    new ProcessBuilder(\"sleep\", \"600\").inheritIO().start();\n"
        "    Process left = new ProcessBuilder(\"setsid\", \"sleep\", \"600\").start();\n"
        "    System.out.println(left.pid());\n"
        "    long n = 0; while (true) n++;\n"
        "  }\n"
        "}\n");
    if (java.isEmpty() || !QFile::exists(launcher)) {
        state.SkipWithError("no javac or no launcher");
        return;
    }
    const QString record = dir.path() + "/run.pid";
    for (auto _ : state) {
        state.PauseTiming();
        // As the run script starts it: a group of its own, the launcher's ids in a record.
        QProcess program;
        program.start("setsid",
                      {"sh",
                       "-c",
                       "read -r pid name state parent group session rest < /proc/self/stat; "
                       "echo \"$pid $group $session\" > \"$0\"; exec \"$1\" \"$2\" -cp \"$3\" Spin",
                       record,
                       launcher,
                       java,
                       dir.path()});
        program.waitForReadyRead(-1); // the pid of the one it left: it runs, both sleeps too
        const long left = program.readAllStandardOutput().trimmed().toLong();
        state.ResumeTiming();

        QFile file(record);
        file.open(QIODevice::ReadOnly);
        const auto ids = toolchain::ReadPidFileText(file.readAll().toStdString());
        if (!ids || !platform::process::stopProgram(*ids)) {
            state.SkipWithError("the program was not stopped");
            break;
        }
        program.waitForFinished(-1);

        state.PauseTiming();
        if (left <= 0 || platform::process::processIds(left)) {
            state.SkipWithError("the setsid sleep outlived the stop");
            break;
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StopToEveryDescendantGone)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

// The extra work after a run that ended with a 1,000-line stack trace (a StackOverflowError in
// the user's own file): reading the copy of the error stream, making the pane's items, filling
// the pane and explaining the selected item.
void BM_RunErrorsIntoPane(benchmark::State &state)
{
    QTemporaryDir dir;
    write(dir.path() + "/Deep.java", "class Deep { }\n");
    QByteArray trace = "Exception in thread \"main\" java.lang.StackOverflowError\n";
    for (int i = 0; i < 999; ++i)
        trace += "\tat Deep.down(Deep.java:" + QByteArray::number(3 + i % 2) + ")\n";
    const QString log = dir.path() + "/run.err";
    write(log, trace);
    const platform::FilePath mainFile = platform::FilePath::fromQt(dir.path()) / "Deep.java";
    const std::vector<std::string> source = {"class Deep { }"};

    QWidget window;
    QListWidget list(&window);
    QLabel explanation(&window);
    toolchain::MessagePane pane(list, explanation, window);
    pane.explanation(0); // the table is read once per process, before the first run
    for (auto _ : state) {
        pane.clear();
        const std::string errors = toolchain::ReadErrorLog(platform::FilePath::fromQt(log));
        const auto messages = toolchain::RunErrorMessages(errors,
                                                          mainFile,
                                                          source,
                                                          [](const platform::FilePath &f) {
                                                              return QFile::exists(f.toQt());
                                                          });
        pane.append(messages);
        list.setCurrentRow(pane.firstLeading(0));
        benchmark::DoNotOptimize(explanation.text());
    }
    state.counters["items"] = double(list.count());
}
BENCHMARK(BM_RunErrorsIntoPane)->Unit(benchmark::kMillisecond);

} // namespace

QUORVA_BENCHMARK_MAIN();
