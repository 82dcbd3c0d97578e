/*
 * Tests messages between processes and the single-instance check built on them, using real child
 * processes. Each QV_TEST_CHILD routine runs in a second copy of the test binary and reports
 * through its exit code or output. Parent and child meet through a temporary folder that both pass
 * to MessageBus or SingleInstance, so parallel runs do not see each other. A parent has to wait
 * until the child is listed as a peer, or has left a marker file, before relying on it.
 */
#include "MessageBus.h"
#include "BringToFront.h"
#include "SingleInstance.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace qv::os;

namespace {

const QString kAreYouMe = QStringLiteral("UWM_ARE_YOU_ME-{5678EE7C-C380-42e4-9518-8F947DCC0451}");
// Fixed numbers let parent and child agree on a message without registering it first. They lie in
// the 0xC000 to 0xFFFF range that registered ids use.
constexpr quint32 kAdd = 0xC123;
constexpr quint32 kQuit = 0xC124;

// Runs the event loop until `done` or ten seconds passed.
template<class F> bool WaitFor(F done)
{
    // qWait keeps the event loop turning, so this process can answer messages while it waits. The
    // condition is evaluated once more at the end, so one met just at the deadline still counts.
    QDeadlineTimer deadline(10000);
    while (!done() && !deadline.hasExpired())
        QTest::qWait(5);
    return done();
}

} // namespace

QV_TEST_CHILD(print_message_id)
{
    std::printf("%u", RegisterWindowMessage(QString::fromStdString(args.at(0))));
    return 0;
}

TEST(MessageBus, RegisteredIdsAreTheSameInEveryProcess)
{
    // The id must follow from the text alone: the child shares no state with this process and
    // still has to print the same number.
    quint32 id = RegisterWindowMessage(kAreYouMe);
    EXPECT_GE(id, 0xC000u);
    EXPECT_LE(id, 0xFFFFu);
    EXPECT_NE(id, RegisterWindowMessage("UWM_QV_COM-{{8B5FAC29-CDDD-444b-BDCB-A0478B9BD474}"));
    auto child
        = qvtest::RunProcess(qvtest::ChildCommand("print_message_id", {kAreYouMe.toStdString()}));
    EXPECT_EQ(child.output, std::to_string(id));
}

// A peer that adds its two parameters, counts what it was told and ends on kQuit.
QV_TEST_CHILD(bus_peer)
{
    MessageBus bus(QString::fromStdString(args.at(0)));
    int posts = 0;
    bus.On(kAdd, [](qint64 w, qint64 l) { return w + l; });
    // The exit is queued so that the handler can return first and its reply of 1 can be sent; the
    // loop ends on a later turn.
    bus.On(kQuit, [&](qint64, qint64) {
        QMetaObject::invokeMethod(
            qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        return qint64(1);
    });
    // 0xC200 has no handler, so this signal is where posted messages are counted.
    QObject::connect(&bus, &MessageBus::MessageReceived,
                     [&](quint32 m, qint64, qint64) { posts += m == 0xC200; });
    if (!bus.Listen())
        return 2;
    // Ends a peer that is never told to quit. Exit code 3 tells this from a failed Listen (2) and
    // a normal end (0).
    QTimer::singleShot(10000, [] { QCoreApplication::exit(3); });
    int rc = QCoreApplication::exec();
    std::printf("posts=%d", posts);
    return rc;
}

TEST(MessageBus, APeerAnswersSentMessagesAndTakesPostedOnes)
{
    qvtest::TempDir dir;
    MessageBus bus(QString::fromStdString(dir.str()));
    qvtest::ChildProcess child(qvtest::ChildCommand("bus_peer", {dir.str()}));
    // Sending before the peer listens would reach nobody. The parent itself never calls Listen,
    // which neither sending nor listing peers requires.
    ASSERT_TRUE(WaitFor([&] { return bus.Peers().size() == 1; }));
    ASSERT_EQ(bus.Peers()[0], child.pid());

    // Found by its program's name, whatever the case and with the stored ".exe".
    const QString program
        = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget().section('/', -1);
    EXPECT_EQ(bus.PeersRunning(program.toUpper() + ".exe"), std::vector<qint64> {child.pid()});
    EXPECT_EQ(bus.PeersRunning(program), std::vector<qint64> {child.pid()});
    EXPECT_TRUE(bus.PeersRunning("qvlisten.exe").empty());

    auto sum = bus.SendTo(child.pid(), kAdd, 40, 2);
    ASSERT_TRUE(sum);
    EXPECT_TRUE(sum->handled);
    EXPECT_EQ(sum->result, 42);

    // Broadcast gives one reply for each peer, even if that peer has no handler for the message;
    // handled then stays false.
    auto replies = bus.Broadcast(0xC999, 1, 2);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_FALSE(replies[0].handled);

    // A post brings back no result, so its arrival shows only in the child's count. Both go out
    // before kQuit, because the peer prints that count as it ends.
    EXPECT_TRUE(bus.PostTo(child.pid(), 0xC200, 0, 11112));
    EXPECT_TRUE(bus.PostTo(child.pid(), 0xC200, 0, 11112));
    auto quit = bus.SendTo(child.pid(), kQuit, 0, 0);
    ASSERT_TRUE(quit);
    auto result = child.Wait();
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, "posts=2");

    // The ended peer's socket is cleared away and nothing answers any more.
    EXPECT_TRUE(WaitFor([&] { return bus.Peers().empty(); }));
    // An ended peer gives no reply at all, unlike a living peer without a handler, which replies
    // with handled set to false.
    EXPECT_FALSE(bus.SendTo(child.pid(), kAdd, 1, 1));
}

// A second copy of the program: finds the lock taken and asks the first to come forward.
QV_TEST_CHILD(second_instance)
{
    QString folder = QString::fromStdString(args.at(0));
    SingleInstance instance(QStringLiteral("Quorvane Desk"), folder);
    if (instance.TryLock())
        return 10; // there should have been a first copy
    MessageBus bus(folder);
    // Exit code 0 means the first copy answered, 11 that nobody did, and 10 above that the lock
    // was free.
    return RaiseRunningInstance(bus, RegisterWindowMessage(kAreYouMe)) ? 0 : 11;
}

TEST(SingleInstance, ASecondCopyMakesTheFirstRaiseItsWindow)
{
    qvtest::TempDir dir;
    QString folder = QString::fromStdString(dir.str());
    SingleInstance instance(QStringLiteral("Quorvane Desk"), folder);
    ASSERT_TRUE(instance.TryLock());

    QWidget window;
    window.setWindowTitle("Quorvane");
    window.showMaximized();
    // The window is minimised on top of being maximised, so that raising it has to clear one state
    // and keep the other.
    window.setWindowState(window.windowState() | Qt::WindowMinimized);
    int raised = 0;
    MessageBus bus(folder);
    AnswerInstanceQueries(bus, RegisterWindowMessage(kAreYouMe), [&] {
        qv::ui::BringToFront(&window);
        ++raised;
    });
    // The lock is taken and the bus is listening before the child starts; otherwise the child
    // could get the lock or find nobody to ask.
    ASSERT_TRUE(bus.Listen());

    qvtest::ChildProcess child(qvtest::ChildCommand("second_instance", {dir.str()}));
    // The query is answered in this process's event loop, so it has to run before the child's end
    // is waited for.
    EXPECT_TRUE(WaitFor([&] { return raised == 1; }));
    EXPECT_EQ(child.Wait().exitCode, 0);
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(window.isMaximized()); // it comes back as it was before it was minimised
}

TEST(SingleInstance, NobodyAnsweringMeansNoRunningCopy)
{
    qvtest::TempDir dir;
    MessageBus bus(QString::fromStdString(dir.str()));
    QElapsedTimer timer;
    timer.start();
    // First with no peer at all: the call must come back with false instead of waiting for one to
    // appear.
    EXPECT_FALSE(RaiseRunningInstance(bus, RegisterWindowMessage(kAreYouMe)));

    // A peer that listens but is another program does not count.
    qvtest::ChildProcess peer(qvtest::ChildCommand("bus_peer", {dir.str()}));
    ASSERT_TRUE(WaitFor([&] { return bus.Peers().size() == 1; }));
    // bus_peer has no handler for this id, so its reply is not handled and must not pass for a
    // running copy.
    EXPECT_FALSE(RaiseRunningInstance(bus, RegisterWindowMessage(kAreYouMe)));
    // The limit covers both queries and the start of the peer.
    EXPECT_LT(timer.elapsed(), 5000);
    bus.SendTo(peer.pid(), kQuit, 0, 0);
    EXPECT_EQ(peer.Wait().exitCode, 0);
}

// Holds the instance lock until told to let go (or ends without letting go).
QV_TEST_CHILD(hold_lock)
{
    fs::path folder = args.at(0);
    SingleInstance instance(QStringLiteral("Quorvane Desk"),
                            QString::fromStdString(folder.string()));
    if (!instance.TryLock())
        return 1;
    // Written only once the lock is held, so the parent can take this file as proof of it.
    qvtest::WriteFile(folder / "ready", "");
    // _exit runs no destructors, so SingleInstance gets no chance to release the lock itself.
    if (args.size() > 1 && args[1] == "crash")
        _exit(0); // the lock file stays behind
    QDeadlineTimer deadline(10000);
    while (!fs::exists(folder / "release") && !deadline.hasExpired())
        QTest::qWait(5);
    return 0;
}

TEST(SingleInstance, TheLockIsHeldAcrossProcessesAndFreedWhenTheHolderEnds)
{
    for (const char* how : {"release", "crash"}) {
        qvtest::TempDir dir;
        QString folder = QString::fromStdString(dir.str());
        qvtest::ChildProcess holder(qvtest::ChildCommand("hold_lock", {dir.str(), how}));
        ASSERT_TRUE(WaitFor([&] { return fs::exists(dir / "ready"); })) << how;
        // Only this holder stays alive long enough to be tested against; the crashing one ends
        // right after writing "ready".
        if (std::string(how) == "release") {
            SingleInstance second(QStringLiteral("Quorvane Desk"), folder);
            EXPECT_FALSE(second.TryLock()) << how;
            qvtest::WriteFile(dir / "release", "");
        }
        EXPECT_EQ(holder.Wait().exitCode, 0) << how;
        // Tried only after the holder has ended. In the crash round this shows that a leftover
        // lock file does not block the next copy.
        SingleInstance after(QStringLiteral("Quorvane Desk"), folder);
        EXPECT_TRUE(after.TryLock()) << how;
    }
}

TEST(MessageBus, AFolderThatIsNotTheUsersOwnIsNotUsed)
{
    qvtest::TempDir dir;
    qvtest::WriteFile(dir / "bus", "not a folder");
    // With a plain file where the folder should be, listening fails and the peer list is empty.
    MessageBus onFile(QString::fromStdString((dir / "bus").string()));
    EXPECT_FALSE(onFile.Listen());
    EXPECT_TRUE(onFile.Peers().empty());

    if (::getuid() == 0) {
        // Only the superuser can hand a folder to somebody else.
        fs::create_directories(dir / "foreign");
        ASSERT_EQ(::chown((dir / "foreign").c_str(), 65534, 65534), 0);
        MessageBus foreign(QString::fromStdString((dir / "foreign").string()));
        EXPECT_FALSE(foreign.Listen());
        EXPECT_FALSE(foreign.SendTo(1, kAdd, 1, 1));
    }
}

// A peer whose handler was removed again: it ends on kQuit.
QV_TEST_CHILD(bus_peer_removed)
{
    MessageBus bus(QString::fromStdString(args.at(0)));
    bus.On(kAdd, [](qint64 w, qint64 l) { return w + l; });
    // A null handler takes away the one set just before, so kAdd has none by the time the peer
    // listens.
    bus.On(kAdd, nullptr);
    bus.On(kQuit, [](qint64, qint64) {
        QMetaObject::invokeMethod(
            qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        return qint64(1);
    });
    if (!bus.Listen())
        return 2;
    QTimer::singleShot(10000, [] { QCoreApplication::exit(3); });
    return QCoreApplication::exec();
}

TEST(MessageBus, ARemovedHandlerAnswersAsNotHandled)
{
    qvtest::TempDir dir;
    MessageBus bus(QString::fromStdString(dir.str()));
    qvtest::ChildProcess child(qvtest::ChildCommand("bus_peer_removed", {dir.str()}));
    ASSERT_TRUE(WaitFor([&] { return bus.Peers().size() == 1; }));
    // With the handler still in place the result would be 42. The reply must exist all the same,
    // since a missing one would mean the peer is gone.
    auto reply = bus.SendTo(child.pid(), kAdd, 40, 2);
    ASSERT_TRUE(reply) << "the peer still answers";
    EXPECT_FALSE(reply->handled);
    EXPECT_EQ(reply->result, 0);
    ASSERT_TRUE(bus.SendTo(child.pid(), kQuit, 0, 0));
    EXPECT_EQ(child.Wait().exitCode, 0);
}
