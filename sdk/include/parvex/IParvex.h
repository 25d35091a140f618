#pragma once

#include <string>

#include "parvex/IotRecords.h"
#include "parvex/ParvexExport.h"

// The cloud API client. post and newRequestId may be called from any thread, concurrently.
// Every posted request ends in exactly one completion call: answers and transfer failures on
// the transfer loop's thread, a missing token on the account service's thread, and a request
// still pending when the client is destroyed inside destroyParvex (on the destroying thread).
// No completion runs after destroyParvex returned.
class IParvex {
public:
    virtual ~IParvex() = default;
    // 32 random characters.
    virtual std::string newRequestId() = 0;
    // Returns at once. An empty request.id is first filled in the caller's record.
    virtual void post(IotRequest& request, const IotFailureCallback& onFailure,
                      const IotResponseCallback& onResponse) = 0;
    virtual void post(IotRequest& request, IParvexCallback* callback) = 0;

    // For a request the caller cannot change: a copy is posted (an empty id is filled in the copy).
    void post(const IotRequest& request, const IotFailureCallback& onFailure,
              const IotResponseCallback& onResponse) {
        IotRequest copy = request;
        post(copy, onFailure, onResponse);
    }
};

extern "C" {
// A new independent client; free it only with destroyParvex.
PARVEX_API IParvex* createParvex();
// Destroys *client and sets it to null; nothing when client or *client is null.
PARVEX_API void destroyParvex(IParvex** client);
}
