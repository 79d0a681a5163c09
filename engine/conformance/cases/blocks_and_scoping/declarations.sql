DECLARE
  a NUMBER;
  b NUMBER := 5;
  c CONSTANT NUMBER := b * 2;
  d NUMBER NOT NULL := c + 1;
  e NUMBER DEFAULT 7;
  f e%TYPE := e + 1;
  g VARCHAR2(10);
BEGIN
  IF a IS NULL AND g IS NULL THEN
    DBMS_OUTPUT.PUT_LINE('uninitialised variables are NULL');
  END IF;
  DBMS_OUTPUT.PUT_LINE(b || ' ' || c || ' ' || d || ' ' || e || ' ' || f);
END;
/
