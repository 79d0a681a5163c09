-- NUMBER is exact decimal and keeps 40 significant digits of a quotient.
DECLARE
  a NUMBER := 0.1;
  b NUMBER := 0.2;
  one NUMBER := 1;
  three NUMBER := 3;
BEGIN
  DBMS_OUTPUT.PUT_LINE(a + b);
  IF a + b = 0.3 THEN
    DBMS_OUTPUT.PUT_LINE('0.1 + 0.2 = 0.3');
  END IF;
  DBMS_OUTPUT.PUT_LINE(one / three);
  DBMS_OUTPUT.PUT_LINE(2 / three);
  DBMS_OUTPUT.PUT_LINE(10 / three);
  DBMS_OUTPUT.PUT_LINE(one / three * 3);
  DBMS_OUTPUT.PUT_LINE(-one / three);
  DBMS_OUTPUT.PUT_LINE(7 / 2);
  DBMS_OUTPUT.PUT_LINE(-7 / 2);
  DBMS_OUTPUT.PUT_LINE(1 / 8);
  DBMS_OUTPUT.PUT_LINE(1.1 * 1.1);
  DBMS_OUTPUT.PUT_LINE(99999999999999999999 + 1);
  DBMS_OUTPUT.PUT_LINE(123456789012 * 1000000000000);
  DBMS_OUTPUT.PUT_LINE(0.000001 * 0.000001);
  IF 1 = 1.0 AND 2.50 = 2.5 THEN
    DBMS_OUTPUT.PUT_LINE('trailing zeros do not matter');
  END IF;
END;
/
