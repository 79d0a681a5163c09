// The other program of the sharing tests: opens one unit record set of the store in <folder>
// and holds it. It prints "held" (or "refused") on standard output, then waits for a line
// "release <ms>" on standard input, holds the set that many milliseconds longer, prints
// "releasing" and closes it - so the test knows the set was still held when the line arrived.
#include "sourcestore/sourcestore.h"

#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <folder> <source key>\n", argv[0]);
        return 2;
    }
    ruvo::CTextSourceDB db;
    db.OpenDB(QString::fromLocal8Bit(argv[1]) + "/SOURCEDB.MDB");
    if (!db.OpenSourceRecordset(QString::fromLocal8Bit(argv[2]))) {
        std::cout << "refused" << std::endl;
        return 1;
    }
    db.AppendSource(1, QStringLiteral("held by the other process"));
    std::cout << "held" << std::endl;

    std::string command;
    int delayMs = 0;
    if (std::cin >> command >> delayMs && command == "release")
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    std::cout << "releasing" << std::endl;
    db.CloseSourceRecordset();
    return 0;
}
