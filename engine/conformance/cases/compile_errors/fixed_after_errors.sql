-- Replacing an invalid unit with a correct one makes it callable again.
CREATE OR REPLACE PROCEDURE flaky IS
BEGIN
  undefined_thing := 1;
END;
/
CREATE OR REPLACE PROCEDURE flaky IS
BEGIN
  DBMS_OUTPUT.PUT_LINE('flaky fixed');
END;
/
BEGIN
  flaky;
END;
/
