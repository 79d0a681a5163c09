DECLARE
  a DATE := TO_DATE('2024-05-01 10:00', 'YYYY-MM-DD HH24:MI');
  b DATE := TO_DATE('2024-05-01 09:59', 'YYYY-MM-DD HH24:MI');
  n DATE;
BEGIN
  IF a > b THEN
    DBMS_OUTPUT.PUT_LINE('later time compares greater');
  END IF;
  IF TRUNC(a) = TRUNC(b) THEN
    DBMS_OUTPUT.PUT_LINE('same day');
  END IF;
  IF a = DATE '2024-05-01' THEN
    DBMS_OUTPUT.PUT_LINE('wrong');
  ELSE
    DBMS_OUTPUT.PUT_LINE('time part matters');
  END IF;
  IF n > a OR n < a OR n = a THEN
    DBMS_OUTPUT.PUT_LINE('wrong');
  ELSE
    DBMS_OUTPUT.PUT_LINE('NULL date compares to nothing');
  END IF;
  IF a BETWEEN DATE '2024-01-01' AND DATE '2024-12-31' THEN
    DBMS_OUTPUT.PUT_LINE('between');
  END IF;
  IF SYSDATE > DATE '2020-01-01' THEN
    DBMS_OUTPUT.PUT_LINE('SYSDATE is a date');
  END IF;
END;
/
