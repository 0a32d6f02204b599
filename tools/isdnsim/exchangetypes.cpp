/*
 * Turns exchange state into text: callStateName gives the lowercase name of a call state, and
 * ExchangeStatus::toJson walks a status snapshot with a JsonWriter, nesting each application's
 * listens and each call's legs in arrays. Members that have no value yet (a zero cause or NCCI, a
 * Reject of 0xFFFF, empty DTMF digits or recording path) are left out. Masks, causes, PLCIs and
 * NCCIs are written as fixed-width hex text.
 */
#include "exchangetypes.h"

#include "jsonwriter.h"

namespace isdnsim {

const char* callStateName(CallState state)
{
    switch (state) {
    case CallState::Dialling:
        return "dialling";
    case CallState::Ringing:
        return "ringing";
    case CallState::Connected:
        return "connected";
    case CallState::Ended:
        return "ended";
    }
    // Reached only for a value outside the four enumerators, such as one cast from an integer.
    return "unknown";
}

std::string ExchangeStatus::toJson() const
{
    JsonWriter json;
    json.beginObject();
    json.field("controllers", controllers);
    json.key("freeChannels").beginArray();
    for (unsigned channels : freeChannels)
        json.unsignedNumber(channels);
    json.endArray();
    json.field("lineRate", lineRate);
    json.key("applications").beginArray();
    for (const auto& application : applications) {
        // The 16-bit id and limits are braced into unsigned so the writer is handed plain unsigned
        // numbers.
        json.beginObject()
            .field("id", unsigned { application.id })
            .field("maxLogicalConnections", unsigned { application.maxLogicalConnections })
            .field("maxB3Blocks", unsigned { application.maxB3Blocks })
            .field("maxB3BlockSize", unsigned { application.maxB3BlockSize });
        json.key("listens").beginArray();
        for (const auto& listen : application.listens) {
            json.beginObject()
                .field("controller", listen.controller)
                .field("infoMask", hexText(listen.infoMask, 8))
                .field("cipMask", hexText(listen.cipMask, 8))
                .field("cipMask2", hexText(listen.cipMask2, 8))
                .endObject();
        }
        // Closes the listens array and then the application object; the closes must mirror the
        // opens in reverse order.
        json.endArray().endObject();
    }
    json.endArray();
    json.key("calls").beginArray();
    for (const auto& call : calls) {
        json.beginObject()
            .field("id", unsigned { call.id })
            .field("direction", call.incoming ? "incoming" : "outgoing")
            .field("controller", call.controller)
            .field("cip", unsigned { call.cip })
            .field("from", call.from)
            .field("to", call.to)
            .field("state", callStateName(call.state))
            .field("alerted", call.alerted);
        // A cause of 0 means the call still runs, so the key is left out rather than written as
        // zero.
        if (call.cause != 0)
            json.field("cause", hexText(call.cause, 2));
        json.key("legs").beginArray();
        for (const auto& leg : call.legs) {
            json.beginObject()
                .field("application", unsigned { leg.applId })
                .field("plci", hexText(leg.plci, 4))
                .field("state", leg.state)
                .field("b3", leg.b3);
            // An NCCI of 0 means the leg has none yet, so the key is omitted.
            if (leg.ncci != 0)
                json.field("ncci", hexText(leg.ncci, 8));
            // 0xFFFF marks a leg whose CONNECT_RESP has not come, so only a real Reject value is
            // written.
            if (leg.reject != 0xFFFF)
                json.field("reject", unsigned { leg.reject });
            json.endObject();
        }
        json.endArray();
        json.field("bytesToApplication", call.bytesToApplication)
            .field("bytesFromApplication", call.bytesFromApplication)
            .field("bytesQueued", call.bytesQueued)
            .field("maxUnansweredIndications", call.maxUnansweredIndications)
            .field("maxUnconfirmedRequests", call.maxUnconfirmedRequests);
        if (!call.dtmfFromApplication.empty())
            json.field("dtmfFromApplication", call.dtmfFromApplication);
        if (!call.recording.empty())
            json.field("recording", call.recording);
        json.endObject();
    }
    json.endArray();
    json.endObject();
    return json.text();
}

} // namespace isdnsim
