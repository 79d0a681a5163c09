DECLARE
  x NUMBER;
BEGIN
  x = 1;
END;
/
BEGIN
  DBMS_OUTPUT.PUT_LINE('a unit after a syntax error still runs');
END;
/
