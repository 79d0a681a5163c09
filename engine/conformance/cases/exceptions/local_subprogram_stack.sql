DECLARE
  n NUMBER;
  PROCEDURE inner_proc IS
  BEGIN
    RAISE_APPLICATION_ERROR(-20010, 'deep failure');
  END;
  FUNCTION middle RETURN NUMBER IS
  BEGIN
    inner_proc;
    RETURN 1;
  END;
BEGIN
  DBMS_OUTPUT.PUT_LINE('start');
  n := middle;
END;
/
