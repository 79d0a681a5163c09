DECLARE
  v NUMBER;
BEGIN
  DBMS_OUTPUT.PUT_LINE(ROUND(2.5) || ' ' || ROUND(-2.5) || ' ' || ROUND(1234.5678, 2) || ' ' || ROUND(1234.5678, -2) || ' ' || ROUND(1250, -2) || ' ' || ROUND(0.05, 1) || ' ' || ROUND(-0.4));
  DBMS_OUTPUT.PUT_LINE(TRUNC(1234.5678, 2) || ' ' || TRUNC(-1.9) || ' ' || TRUNC(1299, -2) || ' ' || TRUNC(1.99999) || ' ' || TRUNC(-0.5));
  DBMS_OUTPUT.PUT_LINE(MOD(11, 4) || ' ' || MOD(11, -4) || ' ' || MOD(-11, 4) || ' ' || MOD(-11, -4) || ' ' || MOD(5, 0) || ' ' || MOD(5.5, 2));
  DBMS_OUTPUT.PUT_LINE(REMAINDER(11, 4) || ' ' || REMAINDER(10, 4) || ' ' || REMAINDER(-11, 4));
  DBMS_OUTPUT.PUT_LINE(ABS(-3.5) || ' ' || ABS(0) || ' ' || SIGN(-2) || ' ' || SIGN(0) || ' ' || SIGN(0.001));
  DBMS_OUTPUT.PUT_LINE(CEIL(1.2) || ' ' || CEIL(-1.2) || ' ' || CEIL(3) || ' ' || FLOOR(-1.2) || ' ' || FLOOR(1.8));
  DBMS_OUTPUT.PUT_LINE(POWER(2, 10) || ' ' || POWER(2, -1) || ' ' || POWER(10, 3) || ' ' || POWER(-2, 3) || ' ' || SQRT(16) || ' ' || SQRT(0.25));
  DBMS_OUTPUT.PUT_LINE(GREATEST(1, 5, 3) || ' ' || LEAST(4, -1, 2) || ' ' || GREATEST('apple', 'Banana') || ' ' || LEAST('b', 'a', 'c'));
  v := -1;
  DBMS_OUTPUT.PUT_LINE(SQRT(v));
EXCEPTION
  WHEN OTHERS THEN
    DBMS_OUTPUT.PUT_LINE(SQLERRM);
END;
/
