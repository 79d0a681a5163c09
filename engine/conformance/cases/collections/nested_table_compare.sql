DECLARE
  TYPE nt_t IS TABLE OF NUMBER;
  a nt_t := nt_t(1, 2, 3);
  b nt_t := nt_t(3, 2, 1);
  c nt_t := nt_t(1, 2);
  e nt_t := nt_t();
BEGIN
  IF a = b THEN
    DBMS_OUTPUT.PUT_LINE('same elements in any order are equal');
  END IF;
  IF a <> c THEN
    DBMS_OUTPUT.PUT_LINE('different counts are not equal');
  END IF;
  IF e IS EMPTY AND a IS NOT EMPTY THEN
    DBMS_OUTPUT.PUT_LINE('IS EMPTY');
  END IF;
  IF 2 MEMBER OF a AND 5 NOT MEMBER OF a THEN
    DBMS_OUTPUT.PUT_LINE('MEMBER OF');
  END IF;
  IF c SUBMULTISET OF a THEN
    DBMS_OUTPUT.PUT_LINE('SUBMULTISET OF');
  END IF;
END;
/
