-- Constrained integer subtypes raise VALUE_ERROR when their range is violated.
DECLARE
  n NATURAL := 0;
  p POSITIVE := 1;
  s SIGNTYPE := -1;
  minus_one PLS_INTEGER := -1;
  zero PLS_INTEGER := 0;
  two PLS_INTEGER := 2;
  PROCEDURE report(what VARCHAR2, code NUMBER) IS
  BEGIN
    DBMS_OUTPUT.PUT_LINE(what || ': ' || code);
  END;
BEGIN
  DBMS_OUTPUT.PUT_LINE(n || ' ' || p || ' ' || s);
  BEGIN
    n := minus_one;
  EXCEPTION
    WHEN VALUE_ERROR THEN report('NATURAL -1', SQLCODE);
  END;
  BEGIN
    p := zero;
  EXCEPTION
    WHEN VALUE_ERROR THEN report('POSITIVE 0', SQLCODE);
  END;
  BEGIN
    s := two;
  EXCEPTION
    WHEN VALUE_ERROR THEN report('SIGNTYPE 2', SQLCODE);
  END;
  n := two;
  p := two;
  s := zero;
  DBMS_OUTPUT.PUT_LINE(n || ' ' || p || ' ' || s);
END;
/
