/*
 * Tests the client's side of a game-file update against records built and decoded by the test
 * peer's wire code. A fixture feeds a file list and then data chunks into a GameFileUpdate working
 * in a temporary folder, and collects what it sends through a callback, so a test can compare the
 * requests, the final done message, the files on disk and the log entries. A list has to come
 * before its chunks, because a chunk that answers no request is dropped. The later tests check the
 * negotiation records alone: each reader must refuse a record whose counts, lengths or terminators
 * do not fit.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "client/shell/FrontEndLogCodes.h"
#include "client/shell/GameFileUpdate.h"
#include "client/shell/NegotiationRecords.h"
#include "tests/peers/game_server/GameFilesWire.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace client {
namespace {

namespace fs = std::filesystem;
using peers::Bytes;

GameMessage Record(const Bytes& bytes) {
    return GameMessage::CopyOf(bytes);
}

Bytes BytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// Takes the CRC and the size from the content itself, so chunks carrying that content match the
// listing, and a file already on disk with the same content counts as up to date.
peers::ListedFile Listed(const std::string& name, const std::string& content) {
    const Bytes data = BytesOf(content);
    return {name, peers::PeerFileCrc(data), static_cast<std::uint32_t>(data.size()), 0};
}

// "MRLE17AA", then three copies of 'A' and the literals "bc".
std::string PackedAAAbc() {
    // The pieces are separate literals because a hex escape swallows every hex digit after it, and
    // 'A', 'b' and 'c' are all hex digits. 0x83 is a run of 3 of the next byte and 0x02 announces
    // 2 literal bytes, so these 5 bytes after the 8 of the head expand to "AAAbc", 13 bytes in
    // all.
    return std::string("MRLE17AA") + std::string(
                                         "\x83"
                                         "A"
                                         "\x02"
                                         "bc",
                                         5);
}

// Holds one update over a folder of its own. List() and Chunk() pass their input through the wire
// format and the client's own readers before the update sees it, so a test covers parsing as well
// as storing.
class GameFileUpdateTest : public ::testing::Test {
protected:
    GameFileUpdateTest()
        : update_(root_.str(), [this](std::span<const std::uint8_t> message, bool urgent) {
              // The message is noted before the result is returned, so sent_ also holds a message
              // whose send is reported as failed.
              sent_.push_back(peers::DecodeMessage(message));
              EXPECT_FALSE(urgent);
              return sendWorks_;
          }) {
        // The folders must exist before the first test step: the tests write old files into them,
        // and FilesIn() throws on a folder that is missing.
        fs::create_directories(root_ / "Assets" / "Binaries");
    }

    // The list must be one the reader accepts. The result is the update's own, which turns false
    // when a message cannot be sent.
    bool List(const std::vector<peers::ListedFile>& files) {
        const auto list = GameFileListMsg::Read(Record(peers::FileListMessage(files)));
        EXPECT_TRUE(list.has_value());
        return update_.ReceiveFileList(*list);
    }

    // Without a claimed length the record states the real length of the data.
    GameFileUpdate::ChunkResult Chunk(bool last, const std::string& data,
                                      std::optional<std::uint32_t> claimed = {}) {
        // The record is a named local so that it is still alive while the update reads the chunk
        // parsed from it.
        const GameMessage record = Record(peers::FileChunkMessage(last, BytesOf(data), claimed));
        const auto chunk = GameFileChunkMsg::Read(record);
        EXPECT_TRUE(chunk.has_value());
        return update_.ReceiveFileData(*chunk);
    }

    // The names requested, "<done>" for the end of the update.
    std::vector<std::string> Sent() const {
        // Keeps the order of sending and skips other message types; a request whose name cannot be
        // read shows up as "?" and so fails a comparison.
        std::vector<std::string> names;
        for (const auto& message : sent_) {
            if (message.type == GameFilesDoneMsg::kType) {
                names.push_back("<done>");
            } else if (message.type == GameFileRequestMsg::kType) {
                names.push_back(peers::RequestedFileName(message).value_or("?"));
            }
        }
        return names;
    }

    // Looks at one folder without descending and leaves out subfolders, so the root counts as
    // empty although it holds Assets. The names are sorted because directory iteration has no
    // fixed order.
    std::vector<std::string> FilesIn(const fs::path& folder) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.is_regular_file()) {
                names.push_back(entry.path().filename().string());
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    testsupport::LogCapture log_;
    testsupport::TempDir root_;
    std::vector<peers::MessageSeen> sent_;
    bool sendWorks_ = true;
    // Declared last because members are built in order of declaration: it needs the path of root_,
    // and its callback uses sent_ and sendWorks_. It is also destroyed first, while those still
    // exist.
    GameFileUpdate update_;
};

TEST_F(GameFileUpdateTest, PackedClassFileWinsOverThePlainOneAndIsExpandedAfterItsReplacement) {
    ASSERT_TRUE(List({Listed("client.mal", "plain"), Listed("CLIENT.MAL.RLE", PackedAAAbc())}));
    EXPECT_EQ(Sent(), (std::vector<std::string>{"CLIENT.MAL.RLE"}));
    // The cut after 6 bytes falls inside the 8-byte head, so the packed data has to be put
    // together from both chunks before it can be expanded.
    EXPECT_EQ(Chunk(false, PackedAAAbc().substr(0, 6)), GameFileUpdate::ChunkResult::Stored);
    EXPECT_FALSE(fs::exists(root_ / "Assets" / "client.MAL"));
    EXPECT_EQ(Chunk(true, PackedAAAbc().substr(6)), GameFileUpdate::ChunkResult::Stored);
    // The request repeats the name as the list spelled it, but the file is stored under the
    // client's own spelling. The packed file stays beside the expanded one.
    EXPECT_EQ(testsupport::ReadFile(root_ / "Assets" / "client.MAL.rle"), PackedAAAbc());
    EXPECT_EQ(testsupport::ReadFile(root_ / "Assets" / "client.MAL"), "AAAbc");
    EXPECT_EQ(Sent().back(), "<done>");
    EXPECT_FALSE(update_.downloading());
}

TEST_F(GameFileUpdateTest, OnlyFilesThatDifferAreFetchedAndAMissingFileCountsAsCrcZero) {
    testsupport::WriteFile(root_ / "Assets" / "client.MAL", "same");
    // CRC 0 equals what a missing file counts as, so nothing is requested even though the listing
    // gives a size of 10.
    const peers::ListedFile missingWithZero{"mattrans.m4bin", 0, 10, 0};
    ASSERT_TRUE(List({Listed("client.mal", "same"), missingWithZero}));
    EXPECT_EQ(Sent(), (std::vector<std::string>{"<done>"}));
    EXPECT_EQ(update_.filesToFetch(), 0);
    EXPECT_FALSE(update_.downloading());
}

TEST_F(GameFileUpdateTest, ThreeFilesAreRequestedLastListedFirstAndDoneFollowsTheThirdFile) {
    testsupport::WriteFile(root_ / "Assets" / "client.MAL", "old class file");
    ASSERT_TRUE(List({Listed("client.mal", "new"), Listed("mattrans.m4bin", "materials"),
                      Listed("client.mal.rle", PackedAAAbc())}));
    // The plain class file is skipped because the packed one is listed.
    EXPECT_EQ(update_.filesToFetch(), 2);
    // 9 bytes of "materials" and 13 packed bytes make 22; the 3 bytes of the skipped plain file
    // are not counted.
    EXPECT_EQ(update_.totalBytes(), 9u + PackedAAAbc().size());
    // The chunks must come in the order of the requests, which runs from the end of the list, so
    // the packed class file is answered first. A chunk carries no file name here; it belongs to
    // the file requested last.
    EXPECT_EQ(Chunk(true, PackedAAAbc()), GameFileUpdate::ChunkResult::Stored);
    EXPECT_EQ(Chunk(true, "materials"), GameFileUpdate::ChunkResult::Stored);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"client.mal.rle", "mattrans.m4bin", "<done>"}));
    EXPECT_EQ(testsupport::ReadFile(root_ / "Assets" / "Binaries" / "mattrans.m4bin"), "materials");
    EXPECT_FLOAT_EQ(update_.Fraction(), 1.0f);
}

TEST_F(GameFileUpdateTest, EmptyListEndsAtOnceAndNamesOutsideTheTableNeverBecomePaths) {
    ASSERT_TRUE(List({}));
    EXPECT_EQ(Sent(), (std::vector<std::string>{"<done>"}));
    sent_.clear();
    // The first two hold a known file name behind a path, the third is an unknown name and the
    // fourth is empty. None is requested, yet the list is accepted and the update ends normally.
    ASSERT_TRUE(List({Listed("../client.mal", "x"), Listed("Assets\\client.MAL", "x"),
                      Listed("client.exe", "x"), Listed("", "x")}));
    EXPECT_EQ(Sent(), (std::vector<std::string>{"<done>"}));
}

TEST_F(GameFileUpdateTest, AFileThatDoesNotMatchItsListingKeepsTheOldFileAndLeavesNoTemporaryFile) {
    struct Case {
        const char* name;
        // Each pair is the flag for the last chunk and its data, sent in this order.
        std::vector<std::pair<bool, std::string>> chunks;
        std::optional<std::uint32_t> listedSize;  // else the content's size
    };
    // "materials" has 9 bytes. "materialZ" keeps that length and changes only the CRC, "material"
    // stops at 8, the extra "!" makes 10, and the last case sends the right bytes against a listed
    // size of 8. So the CRC and the size each have to be checked.
    const std::vector<Case> cases = {
        {"wrong bytes", {{true, "materialZ"}}, {}},
        {"short file", {{true, "material"}}, {}},
        {"bytes beyond the listed size", {{false, "materials"}, {true, "!"}}, {}},
        {"listed size wrong", {{true, "materials"}}, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old content differs from the listing, so the file is requested, and it is also what
        // must survive the failed download.
        testsupport::WriteFile(root_ / "Assets" / "Binaries" / "mattrans.m4bin", "old");
        peers::ListedFile listed = Listed("mattrans.m4bin", "materials");
        if (c.listedSize) {
            listed.size = *c.listedSize;
        }
        log_.Clear();
        ASSERT_TRUE(List({listed}));
        for (const auto& [last, data] : c.chunks) {
            Chunk(last, data);
        }
        EXPECT_EQ(testsupport::ReadFile(root_ / "Assets" / "Binaries" / "mattrans.m4bin"), "old");
        EXPECT_EQ(FilesIn(root_ / "Assets" / "Binaries"), (std::vector<std::string>{"mattrans.m4bin"}));
        EXPECT_EQ(log_.CountOf(kLogGameFileFailed), 1u);
        // sent_ is not cleared between the cases, but each list adds a new request, so a "<done>"
        // at the end belongs to this case. A failed file does not stop the update from finishing.
        EXPECT_EQ(Sent().back(), "<done>");
    }
}

TEST_F(GameFileUpdateTest, TheTemporaryFileLiesBesideItsTarget) {
    ASSERT_TRUE(List({Listed("mattrans.m4bin", "materials")}));
    Chunk(false, "mat");
    const auto during = FilesIn(root_ / "Assets" / "Binaries");
    // Halfway through there is exactly one file, under a name other than the target's, so an
    // unfinished download is never seen under the real name.
    ASSERT_EQ(during.size(), 1u);
    EXPECT_NE(during[0], "mattrans.m4bin");
    EXPECT_TRUE(FilesIn(root_.path()).empty());
    Chunk(true, "erials");
    EXPECT_EQ(FilesIn(root_ / "Assets" / "Binaries"), (std::vector<std::string>{"mattrans.m4bin"}));
}

TEST_F(GameFileUpdateTest, AChunkWithNoFileRequestedIsDroppedAndWritesNothing) {
    EXPECT_EQ(Chunk(true, "stray"), GameFileUpdate::ChunkResult::Dropped);
    ASSERT_TRUE(List({}));
    // The empty list has already ended the update, so a chunk is as stray here as it was before
    // any list came.
    EXPECT_EQ(Chunk(false, "stray"), GameFileUpdate::ChunkResult::Dropped);
    EXPECT_EQ(log_.CountOf(kLogStrayChunk), 2u);
    EXPECT_TRUE(FilesIn(root_.path()).empty());
    EXPECT_TRUE(FilesIn(root_ / "Assets").empty());
    EXPECT_EQ(update_.receivedBytes(), 0u);
}

TEST_F(GameFileUpdateTest, ListedSizesOverTheLimitAreRefused) {
    // The CRC is 1 because a CRC of 0 would match the missing file and skip it without the size
    // being looked at.
    ASSERT_TRUE(List({{"mattrans.m4bin", 1, GameFileUpdate::kMaxFileSize + 1, 0}}));
    EXPECT_EQ(Sent(), (std::vector<std::string>{"<done>"}));
    EXPECT_EQ(log_.CountOf(kLogGameFileTooLarge), 1u);
}

TEST_F(GameFileUpdateTest, ASendFailureIsReportedAndClosingDiscardsTheFileInProgress) {
    ASSERT_TRUE(List({Listed("mattrans.m4bin", "materials")}));
    Chunk(false, "mat");
    update_.Close();
    // Closing removes the partial file, and the rest of the data is then dropped instead of
    // starting a file that would hold only "erials".
    EXPECT_TRUE(FilesIn(root_ / "Assets" / "Binaries").empty());
    EXPECT_EQ(Chunk(true, "erials"), GameFileUpdate::ChunkResult::Dropped);
    sendWorks_ = false;
    // An empty list calls for a single message, the done message, so that is the send that fails
    // here.
    EXPECT_FALSE(List({}));
}

TEST(NegotiationRecordsTest, FileListCountMustFitTheRecord) {
    const std::vector<peers::ListedFile> two = {{"a", 1, 2, 0}, {"b", 3, 4, 5}};
    struct Case {
        const char* name;
        Bytes record;
        // Empty when the whole record must be refused.
        std::optional<std::size_t> entries;
    };
    // One missing byte in the second entry refuses the list altogether; the intact first entry is
    // not handed out alone.
    Bytes truncated = peers::FileListMessage(two);
    truncated.resize(truncated.size() - 1);
    Bytes headOnly = peers::FileListMessage({});
    headOnly.resize(20);
    // The optional count is written in place of the true one. 0x7FFFFFFF times the size of an
    // entry does not fit in 32 bits, so a bounds check multiplying in 32 bits could wrap and let
    // it through.
    const std::vector<Case> cases = {
        {"two", peers::FileListMessage(two), 2},
        {"none", peers::FileListMessage({}), 0},
        {"one more than carried", peers::FileListMessage(two, 3), std::nullopt},
        {"negative", peers::FileListMessage(two, -1), std::nullopt},
        {"huge", peers::FileListMessage(two, 0x7FFFFFFF), std::nullopt},
        {"fewer than claimed (fewer are read)", peers::FileListMessage(two, 1), 1},
        {"last entry cut", truncated, std::nullopt},
        {"head only", headOnly, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto list = GameFileListMsg::Read(Record(c.record));
        ASSERT_EQ(list.has_value(), c.entries.has_value());
        if (list) {
            EXPECT_EQ(list->entries.size(), *c.entries);
        }
    }
    // Reads the second entry, which also proves the step from one entry to the next. Its numbers
    // 3, 4 and 5 all differ, so swapped fields would show.
    const auto list = GameFileListMsg::Read(Record(peers::FileListMessage(two)));
    EXPECT_EQ(list->entries[1].name, "b");
    EXPECT_EQ(list->entries[1].crc, 3u);
    EXPECT_EQ(list->entries[1].size, 4u);
    EXPECT_EQ(list->entries[1].flag, 5);
}

TEST(NegotiationRecordsTest, ChunkLengthMustLieWithinTheRecord) {
    const Bytes data = BytesOf("abcd");
    EXPECT_TRUE(GameFileChunkMsg::Read(Record(peers::FileChunkMessage(true, data))).has_value());
    // Claiming 3 of the 4 bytes carried is accepted, claiming 5 is not. 0xFFFFFFFF would wrap if
    // it were added to an offset in 32 bits.
    EXPECT_TRUE(GameFileChunkMsg::Read(Record(peers::FileChunkMessage(true, data, 3))).has_value());
    EXPECT_FALSE(GameFileChunkMsg::Read(Record(peers::FileChunkMessage(true, data, 5))).has_value());
    EXPECT_FALSE(GameFileChunkMsg::Read(Record(peers::FileChunkMessage(true, data, 0xFFFFFFFF))).has_value());
    const GameMessage record = Record(peers::FileChunkMessage(false, data));
    const auto chunk = GameFileChunkMsg::Read(record);
    EXPECT_FALSE(chunk->last);
    EXPECT_EQ(std::string(chunk->data.begin(), chunk->data.end()), "abcd");
}

TEST(NegotiationRecordsTest, SessionSetupIsReadWholeOrNotAtAll) {
    peers::SetupFields fields;
    fields.flags = SessionSetupMsg::kFlagShortTextValid | SessionSetupMsg::kFlagFirstSessionWindow;
    const auto setup = SessionSetupMsg::Read(Record(peers::SessionSetupMessage(fields)));
    ASSERT_TRUE(setup.has_value());
    EXPECT_EQ(setup->statusText, fields.statusText);
    EXPECT_EQ(setup->shortText, fields.shortText);
    EXPECT_EQ(setup->date.yearsSince1900, 104);
    EXPECT_EQ(setup->date.second, 5);
    EXPECT_EQ(setup->homeIsland, 5);
    EXPECT_EQ(setup->homeSquareX, 3);
    EXPECT_EQ(setup->homeSquareY, 4);
    EXPECT_EQ(setup->sessionNumber, 2);
    EXPECT_EQ(setup->gridWidth, 16);
    EXPECT_FLOAT_EQ(setup->squareSize, 1000.0f);
    EXPECT_FLOAT_EQ(setup->scale, 10.0f);
    EXPECT_EQ(setup->versionMinor, 818);
    EXPECT_EQ(setup->staffLimit, 20);
    EXPECT_EQ(setup->gameNumber, 1);
    fields.flags = 0;
    // fields.shortText is unchanged, so it is the flag and not the content that decides whether
    // the text is read.
    EXPECT_EQ(SessionSetupMsg::Read(Record(peers::SessionSetupMessage(fields)))->shortText, "");
    EXPECT_FALSE(SessionSetupMsg::Read(Record(peers::SessionSetupMessage(fields, 475))).has_value());
    EXPECT_FALSE(SessionSetupMsg::Read(Record(peers::SessionSetupMessage(fields, 300))).has_value());
}

TEST(NegotiationRecordsTest, ChatNamesAndTextsWithoutTheirTerminatorAreRefused) {
    Bytes chat = peers::ChatMessage("Herald", "hello");
    std::fill(chat.begin() + 32, chat.end(), 'x');  // no terminators at all
    EXPECT_FALSE(ChatMsg::Read(Record(chat)).has_value());
    Bytes wide = peers::WideChatMessage(u"Herald", u"hi");
    // Every 16-bit unit from here on reads as 0x4141, so no zero unit is left to end a text.
    std::fill(wide.begin() + 40, wide.end(), 0x41);
    EXPECT_FALSE(WideChatMsg::Read(Record(wide)).has_value());
    EXPECT_EQ(WideChatMsg::Read(Record(peers::WideChatMessage(u"Herald", u"\u2603")))->text, u"\u2603");
    EXPECT_FALSE(ChatMsg::Read(Record(Bytes(chat.begin(), chat.end() - 1))).has_value());
}

TEST(NegotiationRecordsTest, RequestsCarryTheirFields) {
    const auto ex = ConnectMeExMsg::Build(3);
    const auto seen = peers::DecodeMessage(ex);
    EXPECT_EQ(seen.type, 0x3015);
    EXPECT_EQ(seen.length, 32);
    EXPECT_EQ(ex[12], 3);
    const std::string longName(70, 'n');
    const auto request = peers::DecodeMessage(GameFileRequestMsg::Build(longName));
    EXPECT_EQ(request.length, 88);
    // A name of 70 characters is cut to 63 rather than running past its place in the record.
    EXPECT_EQ(peers::RequestedFileName(request)->size(), 63u);
    EXPECT_EQ(peers::DecodeMessage(GameFilesDoneMsg::Build()).type, 0x301A);
    EXPECT_EQ(peers::DecodeMessage(ConnectMsg::Build()).length, 8);
}

TEST(PeerFileCrcTest, MatchesTheClientsFileCrc) {
    // Listed() depends on this checksum, so it is tied to a fixed number. It is not the common
    // CRC-32, which gives 0x352441c2 for "abc", so a stock routine cannot replace it.
    EXPECT_EQ(peers::PeerFileCrc(BytesOf("abc")), 0xe3d82f74u);
}

}  // namespace
}  // namespace client
