-- Binary ordering: upper case before lower case, blank before letters.
DECLARE
  FUNCTION yn(b BOOLEAN) RETURN VARCHAR2 IS
  BEGIN
    RETURN CASE WHEN b THEN 'TRUE' WHEN NOT b THEN 'FALSE' ELSE 'NULL' END;
  END;
BEGIN
  DBMS_OUTPUT.PUT_LINE('a < b: ' || yn('a' < 'b'));
  DBMS_OUTPUT.PUT_LINE('B < a: ' || yn('B' < 'a'));
  DBMS_OUTPUT.PUT_LINE('Z < a: ' || yn('Z' < 'a'));
  DBMS_OUTPUT.PUT_LINE('abc < abd: ' || yn('abc' < 'abd'));
  DBMS_OUTPUT.PUT_LINE('ab < abc: ' || yn('ab' < 'abc'));
  DBMS_OUTPUT.PUT_LINE(' z < a: ' || yn(' z' < 'a'));
  DBMS_OUTPUT.PUT_LINE('10 < 9 as text: ' || yn('10' < '9'));
  DBMS_OUTPUT.PUT_LINE('abc = ABC: ' || yn('abc' = 'ABC'));
  DBMS_OUTPUT.PUT_LINE('like: ' || yn('Hello' LIKE 'H%o') || ' ' || yn('Hello' LIKE 'h%') || ' ' || yn('a_c' LIKE 'a\_c' ESCAPE '\') || ' ' || yn('abc' LIKE 'a_c'));
  DBMS_OUTPUT.PUT_LINE('between: ' || yn('b' BETWEEN 'a' AND 'c'));
  DBMS_OUTPUT.PUT_LINE('in: ' || yn('y' IN ('x', 'y')));
END;
/
