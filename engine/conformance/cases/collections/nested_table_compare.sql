-- Nested tables of the same type compare as multisets with = and <>.
DECLARE
  TYPE nt_t IS TABLE OF NUMBER;
  a nt_t := nt_t(1, 2, 3);
  b nt_t := nt_t(3, 2, 1);
  c nt_t := nt_t(1, 2);
BEGIN
  IF a = b THEN
    DBMS_OUTPUT.PUT_LINE('same elements in any order are equal');
  END IF;
  IF a <> c THEN
    DBMS_OUTPUT.PUT_LINE('different counts are not equal');
  END IF;
  c.EXTEND;
  c(3) := 3;
  IF a = c THEN
    DBMS_OUTPUT.PUT_LINE('equal after extending');
  END IF;
END;
/
