/*
 * Replays scripted results and logs the calls made by the code under test, so a test fills queues
 * and hooks first and compares the logs afterwards. The service table points into the FakeServices
 * object, which must therefore outlive every use of it.
 */
#include "fakeservices.h"

namespace fake {

platform::MsgAnswer MessageBoxes::show(const QString &text, platform::MsgStyle style,
                                       const QString &title, QWidget *owner)
{
    const MessageBoxCall call{text, style, title, owner};
    calls.append(call);
    if (whileOpen)
        whileOpen(call);
    if (style != platform::MsgStyle::InformationYesNo)
        return platform::MsgAnswer::Ok;
    // Taken after whileOpen has run, so that hook can still queue the answer to its own box.
    return answers.isEmpty() ? platform::MsgAnswer::Yes : answers.dequeue();
}

double Random::next()
{
    // Counts draws beyond the script too.
    ++draws;
    return numbers.isEmpty() ? 0.0 : numbers.dequeue();
}

void Sleeper::sleep(int milliseconds)
{
    pauses.append(milliseconds);
    if (onSleep)
        onSleep(milliseconds);
}

double ProgramStarter::start(const QString &commandLine, int windowStyle)
{
    // Logged before the check, so failed starts appear as well.
    calls.append({commandLine, windowStyle});
    // Like the real starter, an empty command line cannot be started.
    if (fail || commandLine.trimmed().isEmpty())
        platform::raise(platform::err::FileNotFound,
                        QStringLiteral("File not found: %1").arg(commandLine));
    return 4242;
}

bool FileSystem::fileExists(const QString &path) const
{
    asked.append(path);
    return existing.contains(path);
}

void SystemAbout::show(QWidget *owner, const QString &appName, const QString &otherText,
                       const QIcon &icon)
{
    calls.append({owner, appName, otherText, icon});
}

// The old table is copied before the body overwrites it.
FakeServices::FakeServices() : saved_(platform::services())
{
    platform::Services &s = platform::services();
    s.messageBoxes = &boxes;
    s.clock = &clock;
    s.random = &random;
    s.fonts = &fonts;
    s.sleeper = &sleeper;
    s.programs = &programs;
    s.files = &files;
    s.systemAbout = &systemAbout;
    s.errors = &errors;
    s.exit = &exit;
}

FakeServices::~FakeServices()
{
    platform::services() = saved_;
}

}  // namespace fake
