-- Integer literals are PLS_INTEGER, so an all-literal product can overflow.
DECLARE
  n NUMBER;
BEGIN
  n := 24 * 60 * 60 * 1000;
  DBMS_OUTPUT.PUT_LINE(n);
  n := 24 * 60 * 60 * 1000 * 1000;
  DBMS_OUTPUT.PUT_LINE('not reached');
END;
/
