-- Text used as a number converts implicitly; a bad text is VALUE_ERROR in PL/SQL.
DECLARE
  n NUMBER;
BEGIN
  DBMS_OUTPUT.PUT_LINE(TO_CHAR('01110' + 1));
  n := '12.50';
  DBMS_OUTPUT.PUT_LINE(n);
  n := ' -7 ';
  DBMS_OUTPUT.PUT_LINE(n);
  IF 10 > '9' THEN
    DBMS_OUTPUT.PUT_LINE('compared as numbers');
  END IF;
  DBMS_OUTPUT.PUT_LINE(TO_NUMBER('  42.0'));
  n := 'abc';
  DBMS_OUTPUT.PUT_LINE('not reached');
END;
/
