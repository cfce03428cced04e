// Channel selectors: levels, lists, groups and ranges turned into paths of names, their errors
// with the texts recorded in the session, the bounds on what a selector may expand to, and long
// input.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>
#include "CApiTestSupport.h"
#include "capi/RepCapSelector.h"

namespace {

using capitest::ErrorOf;

constexpr ViStatus S(unsigned long code) { return static_cast<ViStatus>(code); }
// The three statuses Parse returns together with the session texts below; TextOf pairs each status
// with its text.
constexpr ViStatus BadlyFormed = S(0xBFFA0066);
constexpr ViStatus InvalidRange = S(0xBFFA0064);
constexpr ViStatus InvalidLevels = S(0xBFFA0063);
const std::string BadlyFormedText = "The repeated capability selector is badly-formed.";
const std::string InvalidRangeText = "Invalid range specified in repeated capability selector.";
const std::string InvalidLevelsText = "Invalid or inconsistent number of levels specified in repeated capability selector.";

// One parse and what it must give: the status, and on success the expanded paths in order.
struct SelectorCase {
    const char* selector;  // null: a null selector
    // When false, a range such as a1-a3 is refused as badly formed.
    bool many;
    ViStatus status;
    std::vector<std::string> paths = {};  // each path's names joined by ":"
};

// Joins texts by appending (GCC 12 warns falsely on chains of "literal" + string).
template <class... Parts>
std::string Concat(const Parts&... parts) {
    std::string text;
    (text.append(parts), ...);
    return text;
}

// Flattens each path into one string, e.g. the levels a and x become "a:x"; a path with no names
// becomes "".
std::vector<std::string> Joined(const RepCapSelector& selector) {
    std::vector<std::string> paths;
    for (const auto& path : selector.Paths()) {
        std::string joined;
        for (std::size_t level = 0; level < path.size(); ++level) {
            if (level > 0) joined += ':';
            joined += path[level];
        }
        paths.push_back(joined);
    }
    return paths;
}

// Any other status, success included, must leave the text seeded before the parse in place.
std::string TextOf(ViStatus status) {
    if (status == BadlyFormed) return BadlyFormedText;
    if (status == InvalidRange) return InvalidRangeText;
    if (status == InvalidLevels) return InvalidLevelsText;
    return "before";
}

void ExpectCases(const std::vector<SelectorCase>& cases) {
    for (const SelectorCase& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << (c.selector ? c.selector : "(null)") << "\" many " << c.many);
        // Seeds session 0's error with code 1 and text "before", so the checks below show whether
        // Parse recorded anything.
        IviSession_SetError(0, 1, "before");
        RepCapSelector selector(c.selector);
        EXPECT_EQ(c.status, selector.Parse(0, c.many));
        if (c.status == VI_SUCCESS) {
            EXPECT_EQ(c.paths, Joined(selector));
        }
        const capitest::SessionError error = ErrorOf(0);
        // Success and the 0x80000000 status leave the seeded code 1; every other failure records
        // its own status.
        EXPECT_EQ(c.status == VI_SUCCESS || c.status == S(0x80000000) ? 1 : c.status, error.code);
        EXPECT_EQ(TextOf(c.status), error.text);
    }
}

TEST(RepCapSelectorTest, NamesListsGroupsAndLevels) {
    // Names compare case-sensitively, so only an exact repeat is refused; empty entries are
    // skipped, blanks or "[]" give no paths while null or "" give one empty path, and a level with
    // only blanks removes all its paths.
    ExpectCases({
        {nullptr, false, 0, {""}},
        {"", false, 0, {""}},
        {"OutputChannel2", false, 0, {"OutputChannel2"}},
        {"  OutputChannel2\t", false, 0, {"OutputChannel2"}},
        {" OutputChannel1 , OutputChannel2 ", false, 0, {"OutputChannel1", "OutputChannel2"}},
        {"OutputChannel2,OutputChannel1", false, 0, {"OutputChannel2", "OutputChannel1"}},
        {"OutputChannel1,,OutputChannel2,", false, 0, {"OutputChannel1", "OutputChannel2"}},
        {"OutputChannel1,OutputChannel1", false, BadlyFormed},
        {"OutputChannel1,outputchannel1", false, 0, {"OutputChannel1", "outputchannel1"}},
        {"[OutputChannel1,OutputChannel2]", false, 0, {"OutputChannel1", "OutputChannel2"}},
        {"[OutputChannel1,OutputChannel2", false, BadlyFormed},
        {"[", false, BadlyFormed},
        {"[]", false, 0, {}},
        {"a:b", false, 0, {"a:b"}},
        {"a::b", false, 0, {"a:b"}},
        {"[a,b]:[x,y]", false, 0, {"a:x", "a:y", "b:x", "b:y"}},
        {"a:b,c", false, InvalidLevels},
        {"a,b:c", false, InvalidLevels},
        {"OutputChannel2:x", false, 0, {"OutputChannel2:x"}},
        {"   ", false, 0, {}},
        {"a:  :b", false, 0, {}},
        {":::", false, S(0x80000000)},
        {"Output Channel", false, BadlyFormed},
        {"Out-put", false, BadlyFormed},
        {"a\nb", false, BadlyFormed},
        {"_!x9", false, 0, {"_!x9"}},
    });
}

TEST(RepCapSelectorTest, Ranges) {
    // Digits compare as numbers, so leading zeros drop; the second name may repeat the first
    // name's prefix, in any case or shortened, but may not be longer or differ; the numbers must
    // fit in 32 bits.
    ExpectCases({
        {"OutputChannel1-OutputChannel3", true, 0, {"OutputChannel1", "OutputChannel2", "OutputChannel3"}},
        {"OutputChannel1-OutputChannel3", false, BadlyFormed},
        {"OutputChannel01-OutputChannel03", true, 0, {"OutputChannel1", "OutputChannel2", "OutputChannel3"}},
        {"outputchannel1-OUTPUTCHANNEL2", true, 0, {"outputchannel1", "outputchannel2"}},
        {"OutputChannel3-OutputChannel1", true, InvalidRange},
        {"OutputChannel1-Output3", true, 0, {"OutputChannel1", "OutputChannel2", "OutputChannel3"}},
        {"OutputChannel1-3", true, BadlyFormed},
        {" OutputChannel2 - OutputChannel2 ", true, 0, {"OutputChannel2"}},
        {"Out1-OutputChannel3", true, InvalidRange},  // a longer second prefix differs
        {"Out1-Xut3", true, InvalidRange},
        {"[a1-a2]:[x,y]", true, 0, {"a1:x", "a1:y", "a2:x", "a2:y"}},
        {"a1-a2,a2", true, BadlyFormed},
        {"a2147483646-a2147483647", true, 0, {"a2147483646", "a2147483647"}},
        {"a2147483647-a2147483648", true, InvalidRange},  // beyond 32 bits
        {"a1-a99999999999", true, InvalidRange},
    });
}

TEST(RepCapSelectorTest, ExpansionIsBounded) {
    // 4096 names from one range pass and 4097 are refused, and a list of 4097 names of one level
    // is refused as well, as a range error or as badly formed depending on how it is written;
    // 64×64 paths pass and 100×100 do not.
    ExpectCases({
        {"a1-a4096", true, 0, [] {
             std::vector<std::string> names;
             for (int i = 1; i <= 4096; ++i) names.push_back(Concat("a", std::to_string(i)));
             return names;
         }()},
        {"a1-a4097", true, InvalidRange},
        {"OutputChannel1-OutputChannel100000000", true, InvalidRange},
        {"OutputChannel0-OutputChannel2147483647", true, InvalidRange},
        {"[a1-a2048,b1-b2049]", true, InvalidRange},  // names of one level
        {"[a1-a4096,b]", true, BadlyFormed},
        {"[a1-a100]:[b1-b100]", true, BadlyFormed},  // 10,000 paths
        {"[a1-a64]:[b1-b64]", true, 0, [] {
             std::vector<std::string> paths;
             for (int i = 1; i <= 64; ++i)
                 for (int j = 1; j <= 64; ++j) paths.push_back(Concat("a", std::to_string(i), ":b", std::to_string(j)));
             return paths;
         }()},
    });
    std::string list;
    // 5000 names "n0,n1,…,n4999," in one list, more than the bound, with a trailing comma.
    for (int i = 0; i < 5000; ++i) list += Concat("n", std::to_string(i), ",");
    ExpectCases({{list.c_str(), false, BadlyFormed}});
}

TEST(RepCapSelectorTest, SecondParseChangesNothing) {
    // Parsing again gives success and keeps 2 paths rather than adding them a second time.
    RepCapSelector selector("a,b");
    ASSERT_EQ(VI_SUCCESS, selector.Parse(0, false));
    EXPECT_EQ(VI_SUCCESS, selector.Parse(0, false));
    EXPECT_EQ(2u, selector.Paths().size());
}

TEST(RepCapSelectorTest, ErrorRecordedInAnInvalidSessionGivesTheLibrarysStatus) {
    RepCapSelector selector("a1-a2");
    // With many false, a1-a2 is badly formed, so Parse records an error; in a session handle that
    // is not open, the recording's status is returned instead of BadlyFormed.
    EXPECT_EQ(S(0xBFFA1190), selector.Parse(0x7FFFFFF0, false));
}

// Megabyte selectors end with a status, on a small stack too.
TEST(RepCapSelectorTest, LongSelectors) {
    // Inputs of 1 MiB are parsed on a thread with a 256 KiB stack reservation, much less than the
    // input's length.
    const std::size_t size = 1 << 20;
    const std::vector<std::pair<std::string, ViStatus>> cases = {
        {std::string(size, 'a'), VI_SUCCESS},
        {std::string(size, ' '), VI_SUCCESS},
        {std::string(size, ','), VI_SUCCESS},
        {std::string(size, ':'), S(0x80000000)},
        {std::string(size, '['), BadlyFormed},
        {Concat("[", std::string(size, '['), "]"), BadlyFormed},
        {Concat(std::string(size / 2, ' '), "a", std::string(size / 2, ' '), "b"), BadlyFormed},
        {Concat(std::string(size / 2, 'a'), "1-", std::string(size / 2, 'a'), "2"), VI_SUCCESS},
        {Concat(std::string(size / 2, 'a'), "1-", std::string(size / 2, 'b'), "2"), InvalidRange},
    };
    struct Job {
        const std::string* text;
        ViStatus result;
    };
    for (const auto& [text, status] : cases) {
        // result starts at 1, a value no case expects, so a parse that never finished shows as a
        // mismatch.
        Job job{&text, 1};
        HANDLE thread = ::CreateThread(
            nullptr, 256 * 1024,
            [](void* argument) -> DWORD {
                auto* job = static_cast<Job*>(argument);
                RepCapSelector selector(job->text->c_str());
                job->result = selector.Parse(0, true);
                return 0;
            },
            &job, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
        ASSERT_NE(nullptr, thread);
        ::WaitForSingleObject(thread, INFINITE);
        // Seeded with 1 because the thread returns 0 only after Parse finished.
        DWORD exitCode = 1;
        ::GetExitCodeThread(thread, &exitCode);
        ::CloseHandle(thread);
        EXPECT_EQ(0u, exitCode);
        // Only the first 20 characters go into the failure message, keeping it short.
        EXPECT_EQ(status, job.result) << text.substr(0, 20);
    }
}

}  // namespace
