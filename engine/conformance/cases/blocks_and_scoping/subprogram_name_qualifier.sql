-- A subprogram's parameters and locals can be qualified with its name.
DECLARE
  x NUMBER := 1;
  PROCEDURE p(x NUMBER) IS
    y NUMBER := 10;
  BEGIN
    DBMS_OUTPUT.PUT_LINE(x || ' ' || p.x || ' ' || p.y);
  END;
BEGIN
  p(2);
  DBMS_OUTPUT.PUT_LINE(x);
END;
/
