// The program the debugger tests run: a package whose procedure calls a function, and a block
// that calls the procedure, so a stop in the function has three levels on the stack.
#pragma once

namespace ruvo::engine::test {

// The package body's lines, numbered as ALL_SOURCE numbers them (1 = PACKAGE BODY).
inline const char* const kPackageSpec =
    "CREATE OR REPLACE PACKAGE dbg_demo IS\n"
    "  counter NUMBER := 0;\n"
    "  label VARCHAR2(20) := 'start';\n"
    "  PROCEDURE run(n IN NUMBER);\n"
    "  FUNCTION twice(x IN NUMBER) RETURN NUMBER;\n"
    "END dbg_demo;";
inline const char* const kPackageBody =
    "CREATE OR REPLACE PACKAGE BODY dbg_demo IS\n"         // 1
    "  FUNCTION twice(x IN NUMBER) RETURN NUMBER IS\n"     // 2
    "    r NUMBER;\n"                                      // 3
    "  BEGIN\n"                                            // 4
    "    r := x * 2;\n"                                    // 5
    "    RETURN r;\n"                                      // 6
    "  END twice;\n"                                       // 7
    "  PROCEDURE run(n IN NUMBER) IS\n"                    // 8
    "    v NUMBER := 0;\n"                                 // 9
    "  BEGIN\n"                                            // 10
    "    v := twice(n);\n"                                 // 11
    "    counter := counter + v;\n"                        // 12
    "    IF v > 100 THEN\n"                                // 13
    "      RAISE_APPLICATION_ERROR(-20001, 'too big');\n"  // 14
    "    END IF;\n"                                        // 15
    "  END run;\n"                                         // 16
    "END dbg_demo;";

// The debugged block as the target agent runs it: its lines each followed by a line feed.
inline const char* const kBlock =
    "declare\n"                                     // 1
    "  total number := 0;\n"                        // 2
    "begin\n"                                       // 3
    "  dbms_output.put_line('start');\n"            // 4
    "  dbg_demo.run(5);\n"                          // 5
    "  total := dbg_demo.counter;\n"                // 6
    "  dbms_output.put_line('total ' || total);\n"  // 7
    "end;\n";                                       // 8

}  // namespace ruvo::engine::test
