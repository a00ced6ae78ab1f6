// The conferences' rows of the run state's record table.
#include "client/windows/chat/ConferenceRoutes.h"

#include "client/windows/chat/ConferenceManager.h"
#include "client/windows/chat/ConferenceRecords.h"

namespace client {
namespace {

using core::RecordOutcome;
using core::SizeRule;
using Host = ConferenceRecordHost;

// The manager is asked for at each record because it can be null. Without one the event is dropped
// and still counts as handled.
RecordOutcome OnEvent(Host& host, const ConferenceEventMsg& event) {
    if (ConferenceManager* conferences = host.Conferences()) {
        conferences->OnConferenceEvent(event);
    }
    return RecordOutcome::Handled;
}

// Both forms; a wide text is read into the same fields.
template <typename Text>
RecordOutcome OnText(Host& host, const Text& text) {
    if (ConferenceManager* conferences = host.Conferences()) {
        conferences->OnConferenceText(text);
    }
    return RecordOutcome::Handled;
}

// The sizes repeat the minimum that each type's Read tests, so the two must change together. The
// wide form has a struct of its own here because its row needs a different type number and
// decoder.
constexpr ConferenceRoute kRoutes[] = {
    {ConferenceEventMsg::kType, SizeRule::AtLeast(ConferenceEventMsg::kMinLength),
     &core::DecodedRecord<Host, ConferenceEventMsg, &OnEvent>},
    {ConferenceTextMsg::kType, SizeRule::AtLeast(ConferenceTextMsg::kLength),
     &core::DecodedRecord<Host, ConferenceTextMsg, &OnText<ConferenceTextMsg>>},
    {ConferenceWideTextMsg::kType, SizeRule::AtLeast(ConferenceTextMsg::kWideLength),
     &core::DecodedRecord<Host, ConferenceWideTextMsg, &OnText<ConferenceWideTextMsg>>},
};

}  // namespace

// The span views a constant array of static storage, so callers may keep it.
std::span<const ConferenceRoute> ConferenceRoutes() {
    return kRoutes;
}

}  // namespace client
