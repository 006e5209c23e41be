#include <gtest/gtest.h>

#include <csignal>
#include <deque>
#include <string>
#include <vector>

#include "platform/terminal_keys.h"

namespace {

std::vector<int> Decode(const std::string& bytes, KeyDecoder decoder = {}) {
  std::deque<uint8_t> keys;
  FeedKeyDecoder(decoder, bytes, 0, keys);
  return {keys.begin(), keys.end()};
}

// The same bytes fed one at a time, close together.
std::vector<int> DecodeBytewise(const std::string& bytes) {
  KeyDecoder decoder;
  std::deque<uint8_t> keys;
  for (char c : bytes) FeedKeyDecoder(decoder, std::string(1, c), 0, keys);
  return {keys.begin(), keys.end()};
}

struct KeyCase {
  const char* bytes;
  std::vector<int> keys;
};

const KeyCase keyCases[] = {
    {"a", {'a'}},
    {"Z~ ", {'Z', '~', ' '}},
    {"\r", {13}},
    {"\n", {13}},
    {"\r\n", {13}},  // one Enter, as some terminals and pastes send it
    {"\r\r", {13, 13}},
    {"\x7f", {8}},
    {"\x08", {8}},
    {"\t", {9}},
    {"\x01\x05\x04\x17\x15\x0b", {1, 5, 4, 23, 21, 11}},  // the line editing keys Ctrl-A, E, D, W, U, K
    {"\x02\x1c\x0f\x1e\x00", {}},  // other control bytes never reach the program; NUL would look like a prefix
    // undo and redo: Ctrl-_ (what Ctrl-/ sends) or Alt-U, Ctrl-R or Alt-E, Alt as ESC or in the kitty protocol
    {"\x1f\x12", {31, 18}}, {"\x1bu", {0, 22}}, {"\x1bU", {0, 22}}, {"\x1b" "e", {0, 18}}, {"\x1b" "E", {0, 18}},
    {"\x1b[47;5u", {31}}, {"\x1b[95;5u", {31}}, {"\x1b[114;5u", {18}}, {"\x1b[117;3u", {0, 22}},
    {"\x1b[101;3u", {0, 18}}, {"\x1b[117;4u", {0, 22}}, {"\x1bv", {}},
    {"\x1b\x1b", {27}},          // the second Esc waits for its own deadline
    // cursor keys, CSI and SS3
    {"\x1b[A", {0, 72}}, {"\x1bOA", {0, 72}},
    {"\x1b[B", {0, 80}}, {"\x1bOB", {0, 80}},
    {"\x1b[D", {0, 75}}, {"\x1bOD", {0, 75}},
    {"\x1b[C", {0, 77}}, {"\x1bOC", {0, 77}},
    {"\x1b[H", {0, 71}}, {"\x1bOH", {0, 71}}, {"\x1b[1~", {0, 71}}, {"\x1b[7~", {0, 71}},
    {"\x1b[F", {0, 79}}, {"\x1bOF", {0, 79}}, {"\x1b[4~", {0, 79}}, {"\x1b[8~", {0, 79}},
    {"\x1b[5~", {0, 73}}, {"\x1b[6~", {0, 81}}, {"\x1b[2~", {0, 82}}, {"\x1b[3~", {0, 83}},
    // function keys
    {"\x1bOP", {0, 59}}, {"\x1bOQ", {0, 60}}, {"\x1bOR", {0, 61}}, {"\x1bOS", {0, 62}},
    {"\x1b[11~", {0, 59}}, {"\x1b[12~", {0, 60}}, {"\x1b[13~", {0, 61}}, {"\x1b[14~", {0, 62}},
    {"\x1b[15~", {0, 63}}, {"\x1b[17~", {0, 64}}, {"\x1b[18~", {0, 65}}, {"\x1b[19~", {0, 66}},
    {"\x1b[20~", {0, 67}}, {"\x1b[21~", {0, 68}}, {"\x1b[23~", {0, 133}}, {"\x1b[24~", {0, 134}},
    {"\x1b[[A", {0, 59}}, {"\x1b[[E", {0, 63}},  // the Linux console
    // modifier forms as the plain key, but an arrow with Shift or Ctrl (xterm, rxvt, old SS3 forms):
    // the PC's Ctrl-arrow codes; Alt alone is dropped
    {"\x1b[1;5A", {0, 141}}, {"\x1b[1;2B", {0, 145}}, {"\x1b[1;6C", {0, 116}}, {"\x1b[1;2D", {0, 115}},
    {"\x1b[1;3D", {0, 75}}, {"\x1b[1;4A", {0, 141}}, {"\x1b[1;5H", {0, 71}},
    {"\x1b[5;5~", {0, 73}}, {"\x1b[3;2~", {0, 83}}, {"\x1b[1;2P", {0, 59}}, {"\x1b[15;5~", {0, 63}},
    {"\x1bO5C", {0, 116}}, {"\x1bO2A", {0, 141}}, {"\x1bO3B", {0, 80}},
    {"\x1b[a", {0, 141}}, {"\x1b[d", {0, 115}}, {"\x1bOb", {0, 145}}, {"\x1bOc", {0, 116}},
    {"\x1b[Z", {0, 15}},  // Shift-Tab
    // kitty keyboard protocol
    {"\x1b[27u", {27}}, {"\x1b[27;5u", {27}}, {"\x1b[13u", {13}}, {"\x1b[127u", {8}},
    {"\x1b[57414u", {13}}, {"\x1b[57419u", {0, 72}}, {"\x1b[57426u", {0, 83}}, {"\x1b[97;3u", {}},
    {"\x1b[9;2u", {0, 15}}, {"\x1b[9;5u", {}},  // Shift-Tab; Ctrl-Tab is nothing
    // as kitty sends them with Num Lock on (bit 128, no modifier of the key)
    {"\x1b[9;130u", {0, 15}}, {"\x1b[1;130C", {0, 116}}, {"\x1b[1;133D", {0, 115}}, {"\x1b[47;133u", {31}},
    // the keypad's keys: what they type (with Num Lock, which is no modifier), its arrows with big steps
    {"\x1b[57401u", {'2'}}, {"\x1b[57405;129u", {'6'}}, {"\x1b[57399u", {'0'}}, {"\x1b[57413u", {'+'}},
    {"\x1b[57412u", {'-'}}, {"\x1b[57407;2u", {'8'}}, {"\x1b[57403;5u", {}},
    {"\x1b[57417;2u", {0, 115}}, {"\x1b[57420;5u", {0, 145}}, {"\x1b[57423;2u", {0, 71}},
    {"\x1b[97;5u", {1}}, {"\x1b[101;5u", {5}}, {"\x1b[100;5u", {4}}, {"\x1b[119;5u", {23}},
    {"\x1b[117;5u", {21}}, {"\x1b[107;5u", {11}}, {"\x1b[97;6u", {1}},  // Ctrl-A .. Ctrl-K, with Shift too
    {"\x1b[98;5u", {}}, {"\x1b[97;7u", {}}, {"\x1b[97;9u", {}},  // Ctrl-B; Ctrl-Alt-A; Super-A
    // UTF-8 letters: their code page 437 byte, or nothing
    {"\xc3\xa9", {0x82}}, {"\xc3\x89", {0x90}}, {"\xc3\xbc", {0x81}}, {"\xc3\x9f", {0xE1}},
    {"\xc3\xb1", {0xA4}}, {"\xc2\xa3", {0x9C}}, {"\xce\xb2", {0xE1}},
    {"\xe2\x82\xac", {}},          // the euro sign has no byte
    {"\xf0\x9f\x98\x80", {}},      // neither has an emoji
    {"\xe2\x98\xba", {}},          // ☺ would be byte 1, a control byte: dropped
    {"\xa9x", {'x'}},              // a stray continuation byte
    {"\xc3x", {'x'}},              // a broken sequence keeps the byte that broke it
    // unknown sequences are swallowed whole
    {"\x1b[99~x", {'x'}}, {"\x1b[200~", {}}, {"\x1b[E", {}}, {"\x1b[2;5R", {}},
    {"\x1bOx", {}}, {"\x1b[1;5Q", {0, 60}}, {"\x1bx", {}}, {"\x1b[I\x1b[O", {}},
    {"\x1b[<0;10;20M", {}}, {"\x1b[<0;10;20m", {}}, {"\x1b[M !!", {}},  // mouse reports
    {"\x1b[?62;4c", {}}, {"\x1b[?2026;2$y", {}}, {"\x1b[?1u", {}}, {"\x1b[6;16;8t", {}},
    {"\x1b_Gi=31;OK\x1b\\", {}}, {"\x1b]11;rgb:0000/0000/0000\x07", {}}, {"\x1bP1$r0m\x1b\\", {}},
    {"\x1b[1;5\x1b[A", {0, 72}},  // a sequence broken off by a new one
};

TEST(KeyDecoder, EachSequenceWholeAndSplitAcrossReads) {
  for (const KeyCase& c : keyCases) {
    EXPECT_EQ(Decode(c.bytes), c.keys) << "bytes: " << testing::PrintToString(std::string(c.bytes));
    EXPECT_EQ(DecodeBytewise(c.bytes), c.keys) << "split: " << testing::PrintToString(std::string(c.bytes));
  }
}

// A sequence past the length bound is dropped up to its own end, in one read or split anywhere:
// nothing of it ever arrives as keys, and what follows it is read as usual.
TEST(KeyDecoder, OverlongSequencesAreDroppedWholeForEverySplit) {
  const std::string csi = "\x1b[" + std::string(70, '1') + "~";
  const std::string ss3 = "\x1bO" + std::string(70, ';') + "P";
  const std::string withIntermediates = "\x1b[" + std::string(70, '2') + "  A";
  const std::string apc = "\x1b_G" + std::string(9000, 'a') + "\x1b\\";
  const std::string osc = "\x1b]" + std::string(9000, '0') + "\x07";
  for (const std::string& sequence : {csi, ss3, withIntermediates, apc, osc}) {
    const std::string bytes = sequence + "k\x1b[A";
    for (size_t piece : {size_t(1), size_t(2), size_t(3), size_t(7), size_t(64), size_t(65), bytes.size()}) {
      KeyDecoder d;
      std::deque<uint8_t> keys;
      for (size_t at = 0; at < bytes.size(); at += piece) FeedKeyDecoder(d, bytes.substr(at, piece), 0, keys);
      EXPECT_EQ(std::vector<int>(keys.begin(), keys.end()), (std::vector<int>{'k', 0, 72}))
          << sequence.substr(0, 3) << " in pieces of " << piece;
      EXPECT_TRUE(d.Replies.empty());
      EXPECT_TRUE(d.Pending.empty());
    }
  }
  // Broken off like a short one: an unfinished overlong sequence ends at a byte that cannot be in
  // it, and that byte is read afresh; one that never ends is dropped after the wait.
  KeyDecoder d;
  std::deque<uint8_t> keys;
  FeedKeyDecoder(d, "\x1b[" + std::string(80, '3'), 0, keys);
  FeedKeyDecoder(d, "\rz", 0, keys);
  EXPECT_EQ(std::vector<int>(keys.begin(), keys.end()), (std::vector<int>{13, 'z'}));
  keys.clear();
  FeedKeyDecoder(d, "\x1b[" + std::string(80, '3'), 10, keys);
  EXPECT_GT(KeyDecoderDeadline(d), 10);
  FlushKeyDecoder(d, 1000, keys);
  FeedKeyDecoder(d, "4", 1000, keys);
  EXPECT_EQ(std::vector<int>(keys.begin(), keys.end()), (std::vector<int>{'4'}));
}

TEST(KeyDecoder, RunsOfKeysInOneRead) {
  EXPECT_EQ(Decode("ab\x1b[Ac\x1bOP\r\xc3\xa9\x1b[6~"),
            (std::vector<int>{'a', 'b', 0, 72, 'c', 0, 59, 13, 0x82, 0, 81}));
}

TEST(KeyDecoder, LoneEscIsDeliveredOnlyAfterItsWait) {
  KeyDecoder d;
  d.EscDelayMs = 25;
  std::deque<uint8_t> keys;
  FeedKeyDecoder(d, "\x1b", 1000, keys);
  EXPECT_TRUE(keys.empty());
  EXPECT_EQ(KeyDecoderDeadline(d), 1025);
  FlushKeyDecoder(d, 1024, keys);
  EXPECT_TRUE(keys.empty());
  FlushKeyDecoder(d, 1025, keys);
  EXPECT_EQ(std::vector<int>(keys.begin(), keys.end()), std::vector<int>{27});
  EXPECT_EQ(KeyDecoderDeadline(d), -1);

  // A sequence whose rest comes within the wait is a key, not Esc.
  keys.clear();
  FeedKeyDecoder(d, "\x1b", 2000, keys);
  FlushKeyDecoder(d, 2010, keys);
  FeedKeyDecoder(d, "[", 2012, keys);
  FeedKeyDecoder(d, "B", 2030, keys);
  EXPECT_EQ(std::vector<int>(keys.begin(), keys.end()), (std::vector<int>{0, 80}));

  // Esc then a letter after the wait: two keys.
  keys.clear();
  FeedKeyDecoder(d, "\x1b", 3000, keys);
  FlushKeyDecoder(d, 3030, keys);
  FeedKeyDecoder(d, "1", 3040, keys);
  EXPECT_EQ(std::vector<int>(keys.begin(), keys.end()), (std::vector<int>{27, '1'}));
}

TEST(KeyDecoder, UnfinishedSequencesAreDroppedNotDelivered) {
  KeyDecoder d;
  std::deque<uint8_t> keys;
  FeedKeyDecoder(d, "\x1b[1;", 0, keys);
  FlushKeyDecoder(d, 1000, keys);
  FeedKeyDecoder(d, "x", 1000, keys);
  EXPECT_EQ(std::vector<int>(keys.begin(), keys.end()), std::vector<int>{'x'});
  keys.clear();
  FeedKeyDecoder(d, "\xc3", 2000, keys);
  FlushKeyDecoder(d, 3000, keys);
  EXPECT_TRUE(keys.empty());
  EXPECT_TRUE(d.Pending.empty());
}

TEST(KeyDecoder, EscDelayIsAdjustableAndKittyKeyboardNeedsNone) {
  KeyDecoder d;
  d.EscDelayMs = 5;
  std::deque<uint8_t> keys;
  FeedKeyDecoder(d, "\x1b", 0, keys);
  FlushKeyDecoder(d, 5, keys);
  EXPECT_EQ(keys.size(), 1u);

  KeyDecoder kitty;
  kitty.KittyKeyboard = true;
  keys.clear();
  FeedKeyDecoder(kitty, "\x1b[27u", 0, keys);  // the Esc key itself: no wait at all
  EXPECT_EQ(std::vector<int>(keys.begin(), keys.end()), std::vector<int>{27});
  FeedKeyDecoder(kitty, "\x1b[99;5u\x1b[122;5u", 0, keys);  // Ctrl-C, Ctrl-Z become their signals
  FeedKeyDecoder(kitty, "\x1b[99;133u", 0, keys);           // Ctrl-C with Num Lock on too
  EXPECT_EQ(kitty.Signals, (std::vector<int>{SIGINT, SIGTSTP, SIGINT}));
  EXPECT_EQ(keys.size(), 1u);
}

TEST(KeyDecoder, RepliesAreKeptForTheProbe) {
  KeyDecoder d;
  std::deque<uint8_t> keys;
  FeedKeyDecoder(d, "\x1b_Gi=31;OK\x1b\\\x1b[6;17;8t\x1b[?2026;2$yq\x1b[?62;4;22c", 0, keys);
  EXPECT_EQ(d.Replies, (std::vector<std::string>{"\x1b_Gi=31;OK\x1b\\", "\x1b[6;17;8t", "\x1b[?2026;2$y",
                                                 "\x1b[?62;4;22c"}));
  EXPECT_EQ(std::vector<int>(keys.begin(), keys.end()), std::vector<int>{'q'});  // typed during the probe
}

// A paste arrives whole between its marks, its text as typed keys; the same for every split.
std::vector<int> Pasted(const std::string& text) {
  std::vector<int> keys{0, PasteBegins};
  for (char c : text) keys.push_back(uint8_t(c));
  keys.insert(keys.end(), {0, PasteEnds});
  return keys;
}

std::vector<int> Then(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const KeyCase pasteCases[] = {
    {"\x1b[200~Tunnels of Doom\x1b[201~", Pasted("Tunnels of Doom")},
    // line breaks and tabs are spaces, never Enter
    {"\x1b[200~one\r\ntwo\nthree\rfour\tfive\r\n\x1b[201~", Pasted("one two three four five ")},
    {"\x1b[200~\r\r\n\n\x1b[201~", Pasted("   ")},
    {"a\x1b[200~b\x1b[201~\r", Then(Then({'a'}, Pasted("b")), {13})},  // keys around it stay keys
    // other control bytes are dropped, Backspace and Esc too
    {"\x1b[200~a\x7f\x08\x01\x1c\x1b\x1b[201~b", Then(Pasted("a"), {'b'})},
    // escape sequences inside are swallowed whole and say nothing: no key, reply, mouse report or signal
    {"\x1b[200~a\x1b[Ab\x1b[31mc\x1b]0;title\x07" "d\x1bOPe\x1b[99;5uf\x1b[?62cg\x1b[<0;1;1Mh\x1b[201~",
     Pasted("abcdefgh")},
    {"\x1b[200~\x1b[200~x\x1b[201~", Pasted("x")},  // a start inside a paste
    {"\x1b[200~caf\xc3\xa9 \xe2\x82\xac!\x1b[201~", Pasted("caf\x82 !")},  // UTF-8 letters as their byte
    {"\x1b[200~\x1b[201~", {}},                // nothing pasted: nothing at all
    {"\x1b[200~\x1b[A\x1b[201~", {}},
    {"\x1b[201~x", {'x'}},                     // an end without a start is swallowed
};

TEST(KeyDecoder, APasteArrivesWholeAsTypedKeysWithoutEnterOrSequences) {
  for (const KeyCase& c : pasteCases) {
    KeyDecoder whole;
    std::deque<uint8_t> keys;
    FeedKeyDecoder(whole, c.bytes, 0, keys);
    EXPECT_EQ(std::vector<int>(keys.begin(), keys.end()), c.keys) << testing::PrintToString(std::string(c.bytes));
    EXPECT_EQ(DecodeBytewise(c.bytes), c.keys) << "split: " << testing::PrintToString(std::string(c.bytes));
    EXPECT_TRUE(whole.Replies.empty() && whole.Mouse.empty() && whole.Signals.empty());
    EXPECT_FALSE(whole.InPaste);
  }
}

TEST(KeyDecoder, APasteCutOffEndsAfterItsWaitWithWhatCame) {
  KeyDecoder d;
  std::deque<uint8_t> keys;
  FeedKeyDecoder(d, "\x1b[200~ab\x1b[1", 1000, keys);
  EXPECT_TRUE(keys.empty());
  FeedKeyDecoder(d, "2", 1500, keys);  // the rest of the sequence, still inside the paste
  EXPECT_EQ(KeyDecoderDeadline(d), 2500);
  FlushKeyDecoder(d, 2499, keys);
  EXPECT_TRUE(keys.empty());
  FlushKeyDecoder(d, 2500, keys);
  EXPECT_EQ(std::vector<int>(keys.begin(), keys.end()), Pasted("ab"));
  EXPECT_EQ(KeyDecoderDeadline(d), -1);
  keys.clear();
  FeedKeyDecoder(d, "\r", 3000, keys);  // after it, keys are keys again
  EXPECT_EQ(std::vector<int>(keys.begin(), keys.end()), std::vector<int>{13});

  // A paste longer than any prompt keeps its first 4096 keys and swallows the rest.
  keys.clear();
  FeedKeyDecoder(d, "\x1b[200~" + std::string(10000, 'x') + "\x1b[201~", 0, keys);
  EXPECT_EQ(std::vector<int>(keys.begin(), keys.end()), Pasted(std::string(4096, 'x')));
}

struct MouseCase {
  const char* bytes;
  std::vector<MouseReport> reports;
};

// Reports are collected whole and in order, never delivered as keys, and the same for every split.
const MouseCase mouseCases[] = {
    {"\x1b[<0;10;20M", {{0, false, false, 10, 20}}},
    {"\x1b[<0;10;20m", {{0, true, false, 10, 20}}},
    {"\x1b[<2;1;1M", {{2, false, false, 1, 1}}},
    {"\x1b[<32;11;20M\x1b[<35;12;21M", {{0, false, true, 11, 20}, {3, false, true, 12, 21}}},
    {"\x1b[<64;5;5M\x1b[<65;5;5M", {{64, false, false, 5, 5}, {65, false, false, 5, 5}}},  // wheel
    {"\x1b[<16;639;399M", {{0, false, false, 639, 399}}},  // ctrl held; pixel coordinates of mode 1016
    {"\x1b[<0;10M", {}}, {"\x1b[<0;10;20;5M", {}}, {"\x1b[<0;10;20x", {}},  // not reports
};

TEST(KeyDecoder, MouseReportsAreCollectedNotTyped) {
  for (const MouseCase& c : mouseCases) {
    for (bool split : {false, true}) {
      KeyDecoder d;
      std::deque<uint8_t> keys;
      std::string bytes = c.bytes;
      if (split)
        for (char b : bytes) FeedKeyDecoder(d, std::string(1, b), 0, keys);
      else
        FeedKeyDecoder(d, bytes + "k", 0, keys);
      EXPECT_EQ(d.Mouse, c.reports) << testing::PrintToString(bytes) << (split ? " split" : "");
      EXPECT_EQ(std::vector<int>(keys.begin(), keys.end()), split ? std::vector<int>{} : std::vector<int>{'k'});
    }
  }
}

// Each report knows how many keys came before it, so that the device can give them in that order.
TEST(KeyDecoder, AMouseReportCountsTheKeysBeforeIt) {
  KeyDecoder d;
  std::deque<uint8_t> keys{'a'};  // one from an earlier read, not taken yet
  FeedKeyDecoder(d, "b\x1b[<0;1;1M\x1b[C\x1b[<0;1;1m", 0, keys);
  ASSERT_EQ(d.Mouse.size(), 2u);
  EXPECT_EQ(d.Mouse[0].KeysBefore, 2u);
  EXPECT_EQ(d.Mouse[1].KeysBefore, 4u);  // and the arrow's two bytes
}

}  // namespace
