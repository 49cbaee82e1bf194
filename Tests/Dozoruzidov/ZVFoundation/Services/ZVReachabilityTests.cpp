// Reachability answers under network states the test chooses in place of the system's,
// changes posted while the notifier runs, and the system's own backend as it is here.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/un.h>

#include "Dozoruzidov/ZVFoundation/LoggingTestSupport.h"
#include "Dozoruzidov/ZVFoundation/ZVReachability.h"
#include "Platform/Foundation/Network/NetworkReachability.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"

namespace vg {
namespace {

class ReachabilityTest : public test::CapturedLogTest {
 protected:
  void SetUp() override {
    CapturedLogTest::SetUp();
    logAtInfo();
  }
  void TearDown() override {
    // The order matters: the simulated state is dropped first, the run loop gets a pass for
    // changes still queued, and only then does the base class remove the log capture.
    NetworkReachability::setSimulatedNetworkState(std::nullopt);
    RunLoop::runFor(0);
    CapturedLogTest::TearDown();
  }
};

TEST_F(ReachabilityTest, FlagsGiveTheStatus) {
  Ref<ZVReachability> internet = ZVReachability::reachabilityForInternetConnection();
  ASSERT_TRUE(internet);
  // One letter for each flag, the same letters that the DEBUG log line uses.
  const uint32_t R = kSCNetworkReachabilityFlagsReachable, c = kSCNetworkReachabilityFlagsConnectionRequired,
                 C = kSCNetworkReachabilityFlagsConnectionOnTraffic, D = kSCNetworkReachabilityFlagsConnectionOnDemand,
                 i = kSCNetworkReachabilityFlagsInterventionRequired, d = kSCNetworkReachabilityFlagsIsDirect;
  // The network status is 1 when R is set and either c is clear, or C or D is set without i. So
  // R|c gives 0, R|c|C gives 1 and R|c|C|i gives 0 again. The local status needs R and d together:
  // R alone gives 0, R|d gives 1 and d alone gives 0.
  const struct {
    uint32_t flags;
    int network, localWiFi;
  } cases[] = {
      {0, 0, 0},         {R, 1, 0},     {c, 0, 0},     {R | c, 0, 0},     {R | c | C, 1, 0},
      {R | c | C | i, 0, 0}, {R | c | D, 1, 0}, {R | c | D | i, 0, 0}, {R | d, 1, 1}, {d, 0, 0},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(internet->networkStatusForFlags(k.flags), k.network) << k.flags;
    EXPECT_EQ(internet->localWiFiStatusForFlags(k.flags), k.localWiFi) << k.flags;
  }
}

TEST_F(ReachabilityTest, TheFlagsAreLoggedOneCharacterEachAtDebug) {
  // SetUp left logging at INFO, so the defaults are launched again and the level is determined
  // anew, in the same order as in logAtInfo.
  launch({"-ZVLoggingEnabled", "YES", "-ZVLoggingLevel", "DEBUG"});
  ZVDetermineReleaseLoggingLevel();
  Ref<ZVReachability> internet = ZVReachability::reachabilityForInternetConnection();
  internet->networkStatusForFlags(kSCNetworkReachabilityFlagsReachable | kSCNetworkReachabilityFlagsConnectionRequired |
                                  kSCNetworkReachabilityFlagsIsDirect);
  internet->localWiFiStatusForFlags(0);
  const QStringList lines = texts().filter(QStringLiteral("Reachability Flag Status"));
  ASSERT_EQ(lines.size(), 2) << texts().join(u'\n').toStdString();
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("DEBUG: ")));
  // Each flag has a fixed place, with a dash where it is clear. R stands alone before the space; c
  // is second and d last of the seven after it. The text ends with a newline of its own, which the
  // comparison has to include.
  EXPECT_TRUE(lines[0].endsWith(QStringLiteral("| Reachability Flag Status: R -c----d networkStatusForFlags\n")))
      << lines[0].toStdString();
  EXPECT_TRUE(lines[1].endsWith(QStringLiteral("| Reachability Flag Status: - ------- localWiFiStatusForFlags\n")))
      << lines[1].toStdString();
}

TEST_F(ReachabilityTest, EachTargetAnswersForTheNetworkState) {
  Ref<ZVReachability> internet = ZVReachability::reachabilityForInternetConnection();
  Ref<ZVReachability> link = ZVReachability::reachabilityForLocalWiFi();
  Ref<ZVReachability> host = ZVReachability::reachabilityWithHostName(QStringLiteral("updates.example.org"));
  Ref<ZVReachability> loopback = ZVReachability::reachabilityWithHostName(QStringLiteral("localhost"));
  ASSERT_TRUE(internet && link && host && loopback);
  // This mark is what sets the local target apart from the internet one.
  EXPECT_FALSE(internet->localWiFiRef());
  EXPECT_TRUE(link->localWiFiRef());
  // Local is the row that separates the targets: the link answers 1 while internet and host answer
  // 0. The loopback column is 1 in every row, Unknown included.
  const struct {
    NetworkState state;
    int internet, link, host, loopback;
  } cases[] = {
      // No backend: the flags cannot be read, so nothing is reachable, not even this machine's own.
      {NetworkState::Unknown, 0, 0, 0, 1},
      {NetworkState::Disconnected, 0, 0, 0, 1},
      {NetworkState::Local, 0, 1, 0, 1},
      {NetworkState::Site, 1, 1, 1, 1},
      {NetworkState::Online, 1, 1, 1, 1},
  };
  // The four targets were made before the loop and are kept through it, so each status has to
  // follow the current state and not the one at creation.
  for (const auto& k : cases) {
    NetworkReachability::setSimulatedNetworkState(k.state);
    const int state = int(k.state);
    EXPECT_EQ(internet->currentReachabilityStatus(), k.internet) << state;
    EXPECT_EQ(link->currentReachabilityStatus(), k.link) << state;
    EXPECT_EQ(host->currentReachabilityStatus(), k.host) << state;
    EXPECT_EQ(loopback->currentReachabilityStatus(), k.loopback) << state;
    EXPECT_FALSE(internet->connectionRequired());
  }
}

TEST_F(ReachabilityTest, TargetsThePlatformCannotMakeAreNone) {
  EXPECT_FALSE(ZVReachability::reachabilityWithHostName(QString()));
  sockaddr_un local{};
  local.sun_family = AF_UNIX;
  // The address is complete, but its family is not an internet one.
  EXPECT_FALSE(ZVReachability::reachabilityWithAddress(reinterpret_cast<sockaddr*>(&local), sizeof local));
  sockaddr_in short4{};
  short4.sin_family = AF_INET;
  // The family is right here, but a length of 4 is too short for a sockaddr_in.
  EXPECT_FALSE(ZVReachability::reachabilityWithAddress(reinterpret_cast<sockaddr*>(&short4), 4));
  EXPECT_FALSE(ZVReachability::reachabilityWithAddress(nullptr, 0));
  sockaddr_in6 six{};
  six.sin6_family = AF_INET6;
  six.sin6_addr = in6addr_loopback;
  Ref<ZVReachability> loopback6 = ZVReachability::reachabilityWithAddress(reinterpret_cast<sockaddr*>(&six), sizeof six);
  ASSERT_TRUE(loopback6);
  // With the network disconnected, only a target known to be this machine answers 1, so this shows
  // that ::1 is taken as loopback.
  NetworkReachability::setSimulatedNetworkState(NetworkState::Disconnected);
  EXPECT_EQ(loopback6->currentReachabilityStatus(), 1);
}

TEST_F(ReachabilityTest, ChangesArePostedWhileTheNotifierRuns) {
  // Set before the notifier starts, so that going Online below is a real change.
  NetworkReachability::setSimulatedNetworkState(NetworkState::Disconnected);
  Ref<ZVReachability> internet = ZVReachability::reachabilityForInternetConnection();
  std::vector<int> statuses;
  Ref<Object> token = NotificationCenter::defaultCenter().addObserverForName(
      kNetworkReachabilityChangedNotification, internet.get(), [&](const Notification& n) {
        EXPECT_EQ(n.object(), internet.get());
        // Read inside the callback, so the recorded number shows that the new state already holds
        // when the notification arrives.
        statuses.push_back(internet->currentReachabilityStatus());
      });
  ASSERT_TRUE(internet->startNotifier());
  NetworkReachability::setSimulatedNetworkState(NetworkState::Online);
  // The change arrives through the run loop, so the test has to run it; the wait ends at the first
  // status or after five seconds.
  ASSERT_TRUE(RunLoop::runUntil([&] { return statuses.size() == 1; }, 5000));
  EXPECT_EQ(statuses, std::vector<int>{1});
  EXPECT_EQ(texts().filter(QStringLiteral("| Reachability changed to 1")).size(), 1) << texts().join(u'\n').toStdString();

  internet->stopNotifier();
  NetworkReachability::setSimulatedNetworkState(NetworkState::Disconnected);
  // An absence can't be waited for, so the loop runs for a short fixed time and the count must
  // still be 1.
  RunLoop::runFor(50);
  EXPECT_EQ(statuses.size(), 1u);

  // A change queued for an instance that goes before it arrives is dropped.
  ASSERT_TRUE(internet->startNotifier());
  NetworkReachability::setSimulatedNetworkState(NetworkState::Online);
  // The reference goes before the run loop has run, so the queued change finds its instance gone.
  internet = nullptr;
  RunLoop::runFor(50);
  EXPECT_EQ(statuses.size(), 1u);
  // The block refers to local variables of this test, so it must not stay registered after they
  // end.
  NotificationCenter::defaultCenter().removeObserver(token.get());
}

// The system's own backend: whatever it says of this machine, the answers agree with it,
// and without one nothing is reachable.
TEST_F(ReachabilityTest, TheSystemsStateGivesTheSameAnswers) {
  const NetworkState state = NetworkReachability::currentNetworkState();
  Ref<ZVReachability> internet = ZVReachability::reachabilityForInternetConnection();
  // Site counts as online, as in the table of simulated states; Local, Disconnected and Unknown
  // all expect 0.
  const bool online = state == NetworkState::Online || state == NetworkState::Site;
  EXPECT_EQ(internet->currentReachabilityStatus(), online ? 1 : 0) << int(state);
  // Without a backend the notifier's answer is left unchecked.
  if (state != NetworkState::Unknown) {
    EXPECT_TRUE(internet->startNotifier());
  }
  // Puts the state into the test report, since the outcome checked depends on the machine.
  RecordProperty("networkState", int(state));
}

}  // namespace
}  // namespace vg
