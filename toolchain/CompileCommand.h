#pragma once

#include "toolchain/CompileServer.h"
#include "toolchain/CompilerLanguage.h"

#include <memory>
#include <string>
#include <vector>

namespace toolchain {

class CompileServer;
class MessageNavigation;
class MessagePane;
class PagesHost;
class TCompileForm;
class ToolchainHost;

// Compiling the main page: saved, compiled with javac (with the classes in the files beside it),
// through the warm compile server while it answers, its status window shown, javac's messages in
// the pane, its errors marked on the pages and the first error moved to.
class CompileCommand
{
public:
    CompileCommand(PagesHost &pages,
                   ToolchainHost &host,
                   MessagePane &pane,
                   MessageNavigation &navigation);
    ~CompileCommand();
    CompileCommand(const CompileCommand &) = delete;
    CompileCommand &operator=(const CompileCommand &) = delete;

    // Saves and compiles the main page; false when javac reported errors. `quiet`: a compile
    // that succeeds closes its status window (a run follows). `options`: javac's, before the
    // others (the debugger's "-g").
    bool CompileMainPage(bool quiet, const std::vector<std::string> &options = {});
    // Selects the pane's first error and moves to its line; nothing when there is none.
    void GoToFirstError();

    // Whether compiles go through the warm compile server (on unless turned off); turning it off
    // ends the server.
    bool WarmCompile() const { return m_warmCompile; }
    void SetWarmCompile(bool on);
    // Starts the compile server for the JDK folder in the background, when compiles use it.
    void WarmUp();
    // Sends a check of `text` in place of `file` to the warm compiler (see CompileServer::Check),
    // as the compile server Compile uses runs it; Unavailable when compiles do not use it or no
    // JDK is set.
    CompileServer::CheckStart CheckSource(const std::vector<std::string> &arguments,
                                          const platform::FilePath &file,
                                          const std::string &text,
                                          CompileServer::CheckDone done);
    // The language javac, the compile server and the programs' java speak.
    CompilerLanguage Language() const { return m_language; }
    void SetLanguage(CompilerLanguage language) { m_language = language; }
    // The warm compile server; none before the first compile that used it.
    CompileServer *compileServer() { return m_server.get(); }
    // The status window of the last compile; none before the first.
    TCompileForm *statusWindow() { return m_status.get(); }

private:
    // Says in the status bar while compiles go to javac because the warm server is down.
    void ShowServerState();

    PagesHost &m_pages;
    ToolchainHost &m_host;
    MessagePane &m_pane;
    MessageNavigation &m_navigation;
    std::unique_ptr<TCompileForm> m_status;
    bool m_warmCompile = true;
    CompilerLanguage m_language = CompilerLanguage::System;
    std::unique_ptr<CompileServer> m_server;
    bool m_serverDownShown = false;
};

} // namespace toolchain
