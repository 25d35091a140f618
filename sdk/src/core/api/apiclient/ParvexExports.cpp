/*
 * Creates cloud API clients and destroys them, nulling the caller's pointer.
 */
#include "ParvexImpl.h"
#include "parvex/IParvex.h"

IParvex* createParvex() { return new ParvexImpl(); }

void destroyParvex(IParvex** client) {
    if (client == nullptr || *client == nullptr) return;
    delete *client;
    *client = nullptr;
}
