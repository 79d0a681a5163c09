CREATE OR REPLACE PROCEDURE bad_proc IS
BEGIN
  undefined_thing := 1;
END;
/
CREATE OR REPLACE FUNCTION bad_func RETURN NUMBER IS
  v NUMBER;
BEGIN
  v := no_such_function(1);
  RETURN v;
END;
/
CREATE OR REPLACE PROCEDURE good_proc IS
BEGIN
  DBMS_OUTPUT.PUT_LINE('good_proc runs');
END;
/
BEGIN
  good_proc;
END;
/
BEGIN
  bad_proc;
END;
/
DECLARE
  n NUMBER;
BEGIN
  n := bad_func;
END;
/
