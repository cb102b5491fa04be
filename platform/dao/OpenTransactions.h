#pragma once
// How many transactions (dao::Transaction) are open in this process, on any connection. A message
// box shown while one is open would keep its files locked while the user reads it, and another
// program's write would fail meanwhile as "in use": the tests' doubles of the boxes, the editors'
// doubles and the tests' watch over modal windows fail a test that does so
// (tests/support/test_main.cpp).
namespace dao {

int OpenTransactionCount();

}  // namespace dao
