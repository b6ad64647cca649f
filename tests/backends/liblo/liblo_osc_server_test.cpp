/*
 * Tests LibloOscServer both with packets handed straight to takePacket and with UDP datagrams sent
 * over the loopback. The helpers build OSC packets byte by byte, so that broken ones and chosen
 * time tags can be made as easily as good ones. What comes over the wire is taken in by the
 * server's own thread, so the tests poll for it with a time limit before they check counts or
 * contents. A Peer plays the subscriber: it sends the subscription from its own socket and reads
 * there what the server publishes.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <lo/lo.h>

#include "backends/liblo/liblo_osc_server.h"

namespace {

using platform::OscArgument;
using platform::OscMessage;
using platform::OscReach;
using platform::liblo::LibloOscServer;

// A free UDP port on 127.0.0.1, held by the returned socket until closed.
int boundSocket(int& port, in_addr_t where = htonl(INADDR_LOOPBACK)) {
  const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = where;
  a.sin_port = htons(static_cast<uint16_t>(port));
  // Port 0 lets the system pick a free one; any other number is bound as it stands, and fails here
  // if it is taken.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return -1;
  socklen_t length = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
  // The caller learns the port the system picked through its own variable.
  port = ntohs(a.sin_port);
  return fd;
}

// The socket is closed before the port is returned, so that the server under test can bind it.
int freePort() {
  int port = 0;
  ::close(boundSocket(port));
  return port;
}

// Polls for about 5 s at most and returns what has come by then, which may be fewer than count, so
// callers check the size before they index. It may also be more, since a whole batch is kept.
std::vector<OscMessage> waitFor(LibloOscServer& server, size_t count) {
  std::vector<OscMessage> got;
  std::vector<OscMessage> batch(16);
  for (int i = 0; i < 500 && got.size() < count; ++i) {
    const size_t n = server.readMessages(batch.data(), batch.size());
    // Only the first n entries were filled by this read; the rest may be left over from an earlier
    // one.
    got.insert(got.end(), batch.begin(), batch.begin() + static_cast<long>(n));
    if (got.size() < count) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return got;
}

// The socket is not bound first, so the system picks the sender's port, and nobody listens there
// afterwards.
void sendBytes(int port, const std::vector<uint8_t>& bytes) {
  const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  ::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::close(fd);
}

// An OSC string: the text, a zero, padded to four bytes.
void put(std::vector<uint8_t>& out, const std::string& text) {
  out.insert(out.end(), text.begin(), text.end());
  // At least one zero is written, even when the text already fills four bytes: "abc" gets one,
  // ",i" two, and a text of four bytes gets four. The padding counts from the start of out, so out
  // must hold a multiple of four bytes beforehand.
  do out.push_back(0);
  while (out.size() % 4 != 0);
}

// Most significant byte first, as OSC wants it: 0x3E800000 goes out as 3E 80 00 00.
void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// For "/velvamix/bank" this gives 24 bytes: 14 characters padded to 16, four for the type tag and
// four for the value.
std::vector<uint8_t> intMessage(const std::string& address, int32_t value) {
  std::vector<uint8_t> m;
  put(m, address);
  put(m, ",i");
  put32(m, static_cast<uint32_t>(value));
  return m;
}

// Each oscsend runs to its end before the next one starts, so the order of arrival can be checked.
// The four messages cover an int, a float, a string and no argument at all.
TEST(LibloOscServerTest, MessagesFromOscsendArriveDecodedInOrder) {
  LibloOscServer server;
  const int port = freePort();
  ASSERT_EQ(server.listen(port, OscReach::Local), "");
  const std::string p = std::to_string(port);
  ASSERT_EQ(std::system(("oscsend 127.0.0.1 " + p + " /velvamix/key/Q i 1").c_str()), 0);
  ASSERT_EQ(std::system(("oscsend 127.0.0.1 " + p + " /velvamix/level f 0.25").c_str()), 0);
  ASSERT_EQ(std::system(("oscsend 127.0.0.1 " + p + " /velvamix/name s hello").c_str()), 0);
  ASSERT_EQ(std::system(("oscsend 127.0.0.1 " + p + " /velvamix/tap").c_str()), 0);
  const std::vector<OscMessage> got = waitFor(server, 4);
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].address, "/velvamix/key/Q");
  ASSERT_EQ(got[0].arguments.size(), 1u);
  EXPECT_EQ(got[0].arguments[0].type, 'i');
  EXPECT_EQ(got[0].arguments[0].i, 1);
  EXPECT_EQ(got[1].arguments.at(0).type, 'f');
  EXPECT_FLOAT_EQ(got[1].arguments.at(0).f, 0.25F);
  EXPECT_EQ(got[2].arguments.at(0).s, "hello");
  EXPECT_EQ(got[3].address, "/velvamix/tap");
  EXPECT_TRUE(got[3].arguments.empty());
  EXPECT_EQ(server.malformedPackets(), 0u);
}

// liblo lays the arguments out four bytes apart, so every other one lies
// off the alignment of its lo_arg union: an x/y pad's two floats, an int
// after an int. (Read through lo_arg, the second is undefined behaviour the
// sanitizer build stops on.)
TEST(LibloOscServerTest, EveryArgumentDecodesWhereverItLies) {
  LibloOscServer server;
  std::vector<uint8_t> m;
  put(m, "/pad/xy");
  put(m, ",ffiisi");
  put32(m, 0x3E800000);  // 0.25
  put32(m, 0x3F400000);  // 0.75
  put32(m, 7);
  put32(m, static_cast<uint32_t>(-9));
  put(m, "abc");
  // An int after the string shows that decoding goes on at the right place once the string's
  // padding is passed.
  put32(m, 11);
  server.takePacket(m.data(), m.size());
  const std::vector<OscMessage> got = waitFor(server, 1);
  ASSERT_EQ(got.size(), 1u);
  const auto& a = got[0].arguments;
  ASSERT_EQ(a.size(), 6u);
  EXPECT_FLOAT_EQ(a[0].f, 0.25F);
  EXPECT_FLOAT_EQ(a[1].f, 0.75F);
  EXPECT_EQ(a[2].i, 7);
  EXPECT_EQ(a[3].i, -9);
  EXPECT_EQ(a[4].s, "abc");
  EXPECT_EQ(a[5].i, 11);
}

TEST(LibloOscServerTest, ABundleQueuesItsMessagesInOrderAndBadPacketsAreCounted) {
  LibloOscServer server;
  std::vector<uint8_t> bundle;
  put(bundle, "#bundle");
  put32(bundle, 0);
  put32(bundle, 1);  // "immediately"
  // The two values differ, so a swapped order would show.
  for (int key : {1, 0}) {
    const std::vector<uint8_t> m = intMessage("/velvamix/key/A", key);
    // In a bundle each message is preceded by its length in bytes.
    put32(bundle, static_cast<uint32_t>(m.size()));
    bundle.insert(bundle.end(), m.begin(), m.end());
  }
  server.takePacket(bundle.data(), bundle.size());
  const std::vector<OscMessage> got = waitFor(server, 2);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].arguments.at(0).i, 1);
  EXPECT_EQ(got[1].arguments.at(0).i, 0);

  std::vector<uint8_t> cut = intMessage("/velvamix/bank", 1);
  // Takes the 24 bytes down to 22, so the int lacks its last two bytes.
  cut.resize(cut.size() - 2);
  std::vector<uint8_t> tooLong = bundle;
  // Here 72 bytes become 68: the second message says 24 and has 20.
  tooLong.resize(tooLong.size() - 4);  // the second element claims more bytes than there are
  // In order: nothing at all, an address with no closing zero, an address that does not begin with
  // a slash, the broken bundle and the cut message.
  const std::vector<std::vector<uint8_t>> bad = {
      {}, {'/', 'x'}, {'n', 'o', 0, 0, ',', 0, 0, 0}, tooLong, cut,
  };
  for (size_t i = 0; i < bad.size(); ++i) {
    server.takePacket(bad[i].data(), bad[i].size());
    // The count goes up by exactly one for each packet, the bundle included, although it holds two
    // messages.
    EXPECT_EQ(server.malformedPackets(), i + 1) << "packet " << i;
  }
  // Nothing of the broken bundle acted, not even its good first message.
  std::vector<OscMessage> none(4);
  EXPECT_EQ(server.readMessages(none.data(), none.size()), 0u);
}

// The time tag is whole seconds followed by a fraction in units of 1/2^32 s.
std::vector<uint8_t> bundleAt(uint32_t sec, uint32_t frac, const std::vector<std::vector<uint8_t>>& messages) {
  std::vector<uint8_t> bundle;
  put(bundle, "#bundle");
  put32(bundle, sec);
  put32(bundle, frac);
  for (const auto& m : messages) {
    put32(bundle, static_cast<uint32_t>(m.size()));
    bundle.insert(bundle.end(), m.begin(), m.end());
  }
  return bundle;
}

TEST(LibloOscServerTest, ABundleTaggedInTheFutureWaitsForItsTime) {
  LibloOscServer server;
  lo_timetag now{};
  lo_timetag_now(&now);
  const auto later = bundleAt(now.sec + 3600, 0, {intMessage("/velvamix/key/A", 1), intMessage("/velvamix/bank", 2)});
  server.takePacket(later.data(), later.size());
  // A time already past does not hold a bundle back: its message can be read at once, ahead of the
  // bundle taken before it.
  const auto past = bundleAt(now.sec - 10, 0, {intMessage("/velvamix/key/S", 1)});
  server.takePacket(past.data(), past.size());
  std::vector<OscMessage> got(8);
  ASSERT_EQ(server.readMessages(got.data(), got.size()), 1u);
  EXPECT_EQ(got[0].address, "/velvamix/key/S");
  EXPECT_EQ(server.heldBundles(), 1u);

  const auto start = std::chrono::steady_clock::now();
  // releaseDue is given the time, so an hour can pass without waiting. The tag has no fraction, so
  // it lies between 3599 and 3600 s after now, and 59 minutes on there are 59 to 60 s left; the
  // lower bound leaves room for a slow run.
  const int wait = server.releaseDue(start + std::chrono::minutes(59));
  EXPECT_GT(wait, 50 * 1000);
  EXPECT_LE(wait, 60 * 1000);
  EXPECT_EQ(server.readMessages(got.data(), got.size()), 0u);
  // Past the due time the bundle is let go, and -1 says that no other one waits.
  EXPECT_EQ(server.releaseDue(start + std::chrono::hours(2)), -1);
  ASSERT_EQ(server.readMessages(got.data(), got.size()), 2u);
  EXPECT_EQ(got[0].address, "/velvamix/key/A");
  EXPECT_EQ(got[1].address, "/velvamix/bank");
  EXPECT_EQ(server.heldBundles(), 0u);

  // Over the wire, the server's thread lets it go when it is due.
  const int port = freePort();
  ASSERT_EQ(server.listen(port, OscReach::Local), "");
  lo_timetag_now(&now);
  const uint32_t fifth = 0x33333333;  // 0.2 s
  // The fraction wraps at one second: 0.9 s plus 0.2 s leaves 0.1 s in 32 bits, and the lost
  // second is added to the whole ones.
  const bool carry = now.frac > UINT32_MAX - fifth;
  sendBytes(port, bundleAt(now.sec + (carry ? 1 : 0), now.frac + fifth, {intMessage("/velvamix/tap", 0)}));
  const std::vector<OscMessage> due = waitFor(server, 1);
  ASSERT_EQ(due.size(), 1u);
  EXPECT_EQ(due[0].address, "/velvamix/tap");
}

// The server's thread polls for the wait releaseDue returns, an int of
// milliseconds: a tag further ahead than that holds must not wrap round to
// "nothing waits" (it would never be let go) or to a wait of moments (the
// thread would spin).
TEST(LibloOscServerTest, ABundleTaggedWeeksAheadWaitsAsLongAsPollCanSay) {
  constexpr uint32_t DAY = 24 * 3600;
  const uint32_t twoPow32Ms = 4294967;  // seconds, the length of the wrap
  // 30 days are 2592000000 ms, more than an int holds, and would turn negative. The other tag is
  // 4294969000 ms ahead, which cut to 32 bits would leave about 1.7 s.
  for (const uint32_t ahead : {30 * DAY, twoPow32Ms + 2}) {
    LibloOscServer server;
    lo_timetag now{};
    lo_timetag_now(&now);
    const auto bundle = bundleAt(now.sec + ahead, now.frac, {intMessage("/velvamix/tap", 0)});
    server.takePacket(bundle.data(), bundle.size());
    ASSERT_EQ(server.heldBundles(), 1u);
    // An int of milliseconds reaches about 24.8 days, so 24 days fit and leave some slack below
    // the longest wait.
    EXPECT_GE(server.releaseDue(std::chrono::steady_clock::now()), 24 * static_cast<int>(DAY) * 1000)
        << ahead << " s ahead";
  }
}

TEST(LibloOscServerTest, LocalListensOnLoopbackOnlyAndAPortInUseIsOneLine) {
  int port = 0;
  const int holder = boundSocket(port);
  ASSERT_GE(holder, 0);
  LibloOscServer server;
  // The refusal is returned as text, and the same server can listen later once the port is free.
  const std::string why = server.listen(port, OscReach::Local);
  EXPECT_EQ(why, "OSC: port " + std::to_string(port) + " is in use");
  EXPECT_FALSE(server.listening());
  ::close(holder);

  ASSERT_EQ(server.listen(port, OscReach::Local), "");
  // Only 127.0.0.1 is taken: another loopback address can still have the
  // port, which a wildcard bind would have refused.
  int same = port;
  // The port passed in is not 0, so this asks for the very one the server holds.
  const int other = boundSocket(same, inet_addr("127.0.0.2"));
  EXPECT_GE(other, 0);
  if (other >= 0) ::close(other);
  sendBytes(port, intMessage("/velvamix/bank", 3));
  EXPECT_EQ(waitFor(server, 1).size(), 1u);
  // Port 0 stops the server, and that is no error.
  EXPECT_EQ(server.listen(0, OscReach::Local), "");
  EXPECT_FALSE(server.listening());
}

// A subscriber: a socket of the test's own on 127.0.0.1.
struct Peer {
  // Must be declared before fd: members are initialised in this order, and boundSocket both reads
  // the port and writes it. The other way round, the 0 here would overwrite the port it found.
  int port = 0;
  int fd = -1;
  Peer() : fd(boundSocket(port)) {}
  ~Peer() {
    if (fd >= 0) ::close(fd);
  }
  // The destructor closes the socket, so a copy would close the same descriptor twice.
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;

  // Goes out from the bound socket, so the sender's address the server sees is the one where this
  // peer receives.
  void sendTo(int serverPort, const std::vector<uint8_t>& bytes) const {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(serverPort));
    ::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
  }
  // The next message that comes within waitMs, decoded by liblo; an empty
  // address when none came.
  OscMessage receive(int waitMs = 2000) const {
    pollfd p{fd, POLLIN, 0};
    OscMessage got;
    if (::poll(&p, 1, waitMs) != 1) return got;
    // More than the largest UDP datagram, so none is cut short.
    std::vector<uint8_t> bytes(65536);
    const ssize_t n = ::recv(fd, bytes.data(), bytes.size(), 0);
    if (n <= 0) return got;
    int result = 0;
    lo_message m = lo_message_deserialise(bytes.data(), static_cast<size_t>(n), &result);
    if (!m) return got;
    // The decoded message does not carry its address, so that is read from the raw bytes.
    got.address = lo_get_path(bytes.data(), n);
    const char* types = lo_message_get_types(m);
    lo_arg** argv = lo_message_get_argv(m);
    for (int i = 0; i < lo_message_get_argc(m); ++i) {
      OscArgument a;
      a.type = types[i];
      const char* at = reinterpret_cast<const char*>(argv[i]);  // aligned to 4 only
      if (a.type == 'i') std::memcpy(&a.i, at, sizeof a.i);
      if (a.type == 'f') std::memcpy(&a.f, at, sizeof a.f);
      if (a.type == 's') a.s = at;
      got.arguments.push_back(a);
    }
    lo_message_free(m);
    return got;
  }
};

// Without an argument, the subscription is for the address and port it was sent from.
std::vector<uint8_t> subscribe() {
  std::vector<uint8_t> m;
  put(m, platform::OSC_SUBSCRIBE_ADDRESS);
  put(m, ",");
  return m;
}

OscMessage stateMessage(std::string address, std::vector<OscArgument> arguments) {
  OscMessage m;
  m.address = std::move(address);
  m.arguments = std::move(arguments);
  return m;
}

// The fields a type does not use are given as zero or left empty, because the comparison with a
// received argument looks at all of them.
OscArgument arg(char type, int32_t i, float f = 0.0F, std::string s = {}) {
  OscArgument a;
  a.type = type;
  a.i = i;
  a.f = f;
  a.s = std::move(s);
  return a;
}

// The server's thread takes the subscription in, so the count is polled, for about 2.5 s at most.
// It has to match exactly; a higher count is no success either.
bool waitForSubscribers(const LibloOscServer& server, size_t count) {
  for (int i = 0; i < 500 && server.subscriberCount() != count; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return server.subscriberCount() == count;
}

TEST(LibloOscServerTest, ASubscriberHearsWhatIsPublishedAndTheSubscriptionIsNotQueued) {
  LibloOscServer server;
  const int port = freePort();
  ASSERT_EQ(server.listen(port, OscReach::Local), "");
  // Nobody listens yet: nothing is queued to send.
  server.publish(stateMessage("/velvamix/state/bank", {arg('i', 1)}));
  EXPECT_EQ(server.droppedSends(), 0u);

  Peer peer;
  peer.sendTo(port, subscribe());
  ASSERT_TRUE(waitForSubscribers(server, 1));
  // The subscription is the server's: the tick never sees it.
  std::vector<OscMessage> none(4);
  EXPECT_EQ(server.readMessages(none.data(), none.size()), 0u);

  // An int, a float, a string, two strings and no argument, so that every shape of message is
  // encoded once.
  const std::vector<OscMessage> sent = {
      stateMessage("/velvamix/state/performing", {arg('i', 1)}),
      stateMessage("/velvamix/state/tempo", {arg('f', 0, 128.5F)}),
      stateMessage("/velvamix/state/blend", {arg('s', 0, 0, "crossfade")}),
      stateMessage("/velvamix/state/layers", {arg('s', 0, 0, "Q"), arg('s', 0, 0, "SEMICOLON")}),
      stateMessage("/velvamix/state/layers", {}),
  };
  // All are published before the first is read, so the loop below checks their order as well.
  for (const OscMessage& m : sent) server.publish(m);
  for (const OscMessage& want : sent) {
    const OscMessage got = peer.receive();
    EXPECT_EQ(got.address, want.address);
    // Stops the test here on a mismatch, which keeps the indexes below within both lists.
    ASSERT_EQ(got.arguments.size(), want.arguments.size()) << want.address;
    for (size_t i = 0; i < want.arguments.size(); ++i) {
      EXPECT_EQ(got.arguments[i].type, want.arguments[i].type);
      EXPECT_EQ(got.arguments[i].i, want.arguments[i].i);
      EXPECT_FLOAT_EQ(got.arguments[i].f, want.arguments[i].f);
      EXPECT_EQ(got.arguments[i].s, want.arguments[i].s);
    }
  }
  EXPECT_EQ(server.droppedSends(), 0u);

  // Stopping forgets the subscriber.
  EXPECT_EQ(server.listen(0, OscReach::Local), "");
  EXPECT_EQ(server.subscriberCount(), 0u);
  EXPECT_EQ(server.subscriptions(), 0u);
  ASSERT_EQ(server.listen(port, OscReach::Local), "");
  server.publish(sent[0]);
  // The peer's socket is still open, so a forgotten subscription is the reason that nothing comes.
  // The wait is short because it runs to its end when the test passes.
  EXPECT_EQ(peer.receive(200).address, "");
}

TEST(LibloOscServerTest, ASubscriptionWithAPortIsSentThereAndBadOnesGoOnAsMessages) {
  LibloOscServer server;
  const int port = freePort();
  ASSERT_EQ(server.listen(port, OscReach::Local), "");
  Peer listener;
  // oscsend's socket is gone once it exits; the port names where to send.
  ASSERT_EQ(std::system(("oscsend 127.0.0.1 " + std::to_string(port) + " " + platform::OSC_SUBSCRIBE_ADDRESS + " i " +
                         std::to_string(listener.port))
                            .c_str()),
            0);
  ASSERT_TRUE(waitForSubscribers(server, 1));
  server.publish(stateMessage("/velvamix/state/level", {arg('i', 17)}));
  const OscMessage got = listener.receive();
  EXPECT_EQ(got.address, "/velvamix/state/level");
  ASSERT_EQ(got.arguments.size(), 1u);
  EXPECT_EQ(got.arguments[0].i, 17);

  // A repeat changes nothing; a port out of range or a string is no
  // subscription, and reaches the tick to be counted there.
  Peer peer;
  std::vector<uint8_t> again;
  put(again, platform::OSC_SUBSCRIBE_ADDRESS);
  put(again, ",i");
  // Sent from another socket but naming the listener's port, so it stands for the same subscriber
  // and not for a new one.
  put32(again, static_cast<uint32_t>(listener.port));
  peer.sendTo(port, again);
  peer.sendTo(port, intMessage(platform::OSC_SUBSCRIBE_ADDRESS, 0));
  peer.sendTo(port, intMessage(platform::OSC_SUBSCRIBE_ADDRESS, 70000));
  std::vector<uint8_t> named;
  put(named, platform::OSC_SUBSCRIBE_ADDRESS);
  put(named, ",s");
  put(named, "7771");
  peer.sendTo(port, named);
  const std::vector<OscMessage> passed = waitFor(server, 3);
  ASSERT_EQ(passed.size(), 3u);
  EXPECT_EQ(passed[0].arguments.at(0).i, 0);
  EXPECT_EQ(passed[1].arguments.at(0).i, 70000);
  EXPECT_EQ(passed[2].arguments.at(0).s, "7771");
  // The three messages were sent after the repeat from the same socket, so once they have arrived
  // the repeat has been dealt with, and the counts need no wait of their own.
  EXPECT_EQ(server.subscriberCount(), 1u);
  EXPECT_EQ(server.subscriptions(), 2u);  // the repeat asked for the state again
  server.publish(stateMessage("/velvamix/state/level", {arg('i', 18)}));
  EXPECT_EQ(listener.receive().arguments.at(0).i, 18);
  EXPECT_EQ(listener.receive(100).address, "") << "sent once, to one subscriber";
}

TEST(LibloOscServerTest, TheSeventeenthSubscriberIsRefusedAndAVanishedOneCostsNothing) {
  LibloOscServer server;
  const int port = freePort();
  ASSERT_EQ(server.listen(port, OscReach::Local), "");
  std::vector<std::unique_ptr<Peer>> peers;
  // Runs one time more than the limit, so the last peer is the one to be refused.
  for (size_t i = 0; i <= platform::MAX_OSC_SUBSCRIBERS; ++i) {
    peers.push_back(std::make_unique<Peer>());
    peers.back()->sendTo(port, subscribe());
    // Waiting after each peer fixes who comes first. For the last one the count is already at the
    // limit, so this returns at once, and the loop below waits for the refusal instead.
    ASSERT_TRUE(waitForSubscribers(server, std::min(i + 1, platform::MAX_OSC_SUBSCRIBERS))) << i;
  }
  for (int i = 0; i < 200 && server.refusedSubscribers() == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(server.refusedSubscribers(), 1u);
  EXPECT_EQ(server.subscriberCount(), platform::MAX_OSC_SUBSCRIBERS);
  EXPECT_EQ(server.subscriptions(), platform::MAX_OSC_SUBSCRIBERS);

  // The first goes away; the others still hear every message, and what
  // comes in is still read.
  peers.front().reset();
  // Several rounds, so that trouble left behind by a send to the closed port would show in the
  // next one.
  for (int round = 0; round < 3; ++round) {
    server.publish(stateMessage("/velvamix/state/bank", {arg('i', round + 1)}));
    // Begins at 1 because the first peer is gone, and ends before the refused one, which is last
    // in the list.
    for (size_t i = 1; i < platform::MAX_OSC_SUBSCRIBERS; ++i)
      EXPECT_EQ(peers[i]->receive().arguments.at(0).i, round + 1) << "subscriber " << i;
    EXPECT_EQ(peers.back()->receive(50).address, "") << "the refused one hears nothing";
    sendBytes(port, intMessage("/velvamix/bank", round + 1));
    const std::vector<OscMessage> got = waitFor(server, 1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].arguments.at(0).i, round + 1);
  }
}

// The server's own socket, found among the process's descriptors by the
// port it is bound to; -1 when none is.
int serverSocket(int port) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    int fd = -1;
    try {
      // Throws when the name is not a number, and such an entry is skipped.
      fd = std::stoi(entry.path().filename().string());
    } catch (...) {
      continue;
    }
    sockaddr_in a{};
    socklen_t length = sizeof a;
    int type = 0;
    socklen_t typeLength = sizeof type;
    // Fails for descriptors that are not sockets. The type is checked too, because a TCP socket
    // may be bound to the same port number.
    if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &typeLength) != 0 || type != SOCK_DGRAM) continue;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) == 0 && a.sin_family == AF_INET &&
        ntohs(a.sin_port) == port)
      return fd;
  }
  return -1;
}

// Counts the CPU time of all threads together. While the test's own thread sleeps, what is added
// comes from the others.
double processCpuSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Where the system hands a send's ICMP "port unreachable" back to the
// socket (here: Linux with IP_RECVERR set on it, as another system does
// without), the error is read off and the server goes on waiting, idle.
TEST(LibloOscServerTest, AnUnreachableSubscriberReportedBackNeitherSpinsNorStopsTheServer) {
  LibloOscServer server;
  const int port = freePort();
  ASSERT_EQ(server.listen(port, OscReach::Local), "");
  const int fd = serverSocket(port);
  ASSERT_GE(fd, 0);
  const int on = 1;
  // Sockets belong to the whole process, so an option set here holds for the server's thread as
  // well.
  ASSERT_EQ(::setsockopt(fd, IPPROTO_IP, IP_RECVERR, &on, sizeof on), 0);
  {
    // The peer's socket closes at the end of this block, after the server has counted the
    // subscription, so the next publish goes to a port where nobody listens.
    Peer gone;
    gone.sendTo(port, subscribe());
    ASSERT_TRUE(waitForSubscribers(server, 1));
  }
  server.publish(stateMessage("/velvamix/state/bank", {arg('i', 1)}));
  // Gives the send and the error it brings back time to happen before the measurement starts.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const double before = processCpuSeconds();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // A spinning thread would use close to the full 0.3 s, and one waiting in poll next to nothing.
  EXPECT_LT(processCpuSeconds() - before, 0.1) << "the server's thread spins on the error";
  // Being idle is not enough: a message sent now must still be read.
  sendBytes(port, intMessage("/velvamix/bank", 4));
  const std::vector<OscMessage> got = waitFor(server, 1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].arguments.at(0).i, 4);
}

}  // namespace
