#pragma once
// The locales of planners' desktops (German, English, Turkish), made by the tests themselves with
// localedef into a folder of their own (found through LOCPATH), so that a test runs the same on a
// machine where none of them is installed. Made once per user and kept in the temporary folder;
// two test programs making the same locale at once each build their own and one of them wins the
// rename. A test sets the process locale as the toolkit does at start-up (setlocale(LC_ALL, ""))
// from the environment a desktop gives a program.
#include <gtest/gtest.h>
#include <locale.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace desktop_locales {

inline std::string Folder()
{
    return (std::filesystem::temp_directory_path() / ("varn-test-locales-" + std::to_string(::getuid()))).string();
}

// Makes the locale `name` ("de_DE.UTF-8": source "de_DE", character map "UTF-8") unless it is
// there; an empty string when it is there, else why not.
inline std::string Make(const std::string& name)
{
    const std::string folder = Folder();
    const std::string target = folder + "/" + name;
    std::error_code ec;
    if (std::filesystem::exists(target + "/LC_CTYPE", ec)) return {};
    std::filesystem::create_directories(folder, ec);
    std::string work = folder + "/.make-XXXXXX";
    if (!::mkdtemp(work.data())) return "no scratch folder in " + folder;
    const size_t dot = name.find('.');
    const std::string source = name.substr(0, dot);
    const std::string charmap = dot == std::string::npos ? "UTF-8" : name.substr(dot + 1);
    const std::string out = work + "/" + name;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execlp("localedef", "localedef", "-i", source.c_str(), "-f", charmap.c_str(), out.c_str(),
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::string why;
    if (!std::filesystem::exists(out + "/LC_CTYPE", ec))
        why = "localedef made no locale " + name + " (exit " + std::to_string(WEXITSTATUS(status)) +
              "; the package \"locales\" is missing?)";
    else
        std::filesystem::rename(out, target, ec);   // another test program was quicker: ours goes
    std::filesystem::remove_all(work, ec);
    return why;
}

// The environment a desktop in that locale gives a program: LC_ALL and the folder of the locales.
inline void SetEnvironment(const std::string& name)
{
    ::setenv("LOCPATH", Folder().c_str(), 1);
    ::setenv("LC_ALL", name.c_str(), 1);
}

// The process in locale `name` while it lives (as the toolkit sets it from the desktop's
// environment), then back in C. Fails the test when the locale cannot be had.
class Scoped {
public:
    explicit Scoped(const std::string& name)
    {
        const std::string why = Make(name);
        EXPECT_EQ(why, "");
        SetEnvironment(name);
        const char* set = ::setlocale(LC_ALL, "");
        ok_ = set != nullptr;
        EXPECT_TRUE(ok_) << "setlocale(LC_ALL, \"\") with LC_ALL=" << name;
    }
    ~Scoped()
    {
        ::unsetenv("LC_ALL");
        ::setlocale(LC_ALL, "C");
    }
    Scoped(const Scoped&) = delete;
    Scoped& operator=(const Scoped&) = delete;
    bool Ok() const { return ok_; }

private:
    bool ok_ = false;
};

} // namespace desktop_locales
