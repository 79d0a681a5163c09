-- Package state lives for the session; the initialisation section runs once, on first use.
CREATE OR REPLACE PACKAGE counter_pkg IS
  calls NUMBER := 0;
  PROCEDURE hit;
  FUNCTION total RETURN NUMBER;
END counter_pkg;
/
CREATE OR REPLACE PACKAGE BODY counter_pkg IS
  hidden NUMBER;
  PROCEDURE hit IS
  BEGIN
    calls := calls + 1;
    hidden := hidden + 10;
  END;
  FUNCTION total RETURN NUMBER IS
  BEGIN
    RETURN calls + hidden;
  END;
BEGIN
  DBMS_OUTPUT.PUT_LINE('counter_pkg initialised');
  hidden := 1000;
END counter_pkg;
/
BEGIN
  counter_pkg.hit;
  counter_pkg.hit;
  DBMS_OUTPUT.PUT_LINE(counter_pkg.calls || ' ' || counter_pkg.total);
END;
/
BEGIN
  counter_pkg.hit;
  counter_pkg.calls := counter_pkg.calls + 100;
  DBMS_OUTPUT.PUT_LINE(counter_pkg.calls || ' ' || counter_pkg.total);
END;
/
BEGIN
  DBMS_OUTPUT.PUT_LINE('third block sees ' || counter_pkg.calls);
END;
/
