-- An error raised inside a handler is reported at the handler's line.
DECLARE
  z NUMBER := 0;
  s VARCHAR2(2);
BEGIN
  z := 1 / z;
EXCEPTION
  WHEN ZERO_DIVIDE THEN
    DBMS_OUTPUT.PUT_LINE('handling');
    s := 'too long';
END;
/
