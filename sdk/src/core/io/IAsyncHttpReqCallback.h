#pragma once

struct IotException;
struct IotResponse;
class AsyncHttpRequest;

// Completion interface of a transfer, called once on the transfer loop's thread.
class IAsyncHttpReqCallback {
public:
    virtual void OnFailure(AsyncHttpRequest* request, const IotException* exception) = 0;
    // `response` carries the raw body in data; the callee completes it in place.
    virtual void OnResponse(AsyncHttpRequest* request, IotResponse* response) = 0;

protected:
    ~IAsyncHttpReqCallback() = default;
};
