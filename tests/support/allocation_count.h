#pragma once
// How many times the test program has called operator new so far, for
// tests that check a loop allocates nothing once warm. Link
// tests/support/allocation_count.cpp, which replaces the program's
// operator new and delete, into the test.
namespace nupe::test {

long Allocations();

}  // namespace nupe::test
