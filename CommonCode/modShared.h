#pragma once
// What the wage book and the address book share about their one message: the address book,
// run as the employee picker, tells the wage window the address the user ended on.
#include "platform/link/Link.h"

// The number of the registered message "MSG_TESTMESSAGE". Registered on the first call and kept
// for the rest of the run; a registration that gives 0 is tried again on the next call.
krlink::MessageId GetTestMessageId();
