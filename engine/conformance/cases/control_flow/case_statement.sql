DECLARE
  PROCEDURE grade(g CHAR) IS
  BEGIN
    CASE g
      WHEN 'A' THEN DBMS_OUTPUT.PUT_LINE('excellent');
      WHEN 'B' THEN DBMS_OUTPUT.PUT_LINE('good');
      ELSE DBMS_OUTPUT.PUT_LINE('other: ' || g);
    END CASE;
  END;
  PROCEDURE size_of(n NUMBER) IS
  BEGIN
    CASE
      WHEN n < 10 THEN
        DBMS_OUTPUT.PUT_LINE('small');
      WHEN n < 100 THEN
        DBMS_OUTPUT.PUT_LINE('medium');
        DBMS_OUTPUT.PUT_LINE('second statement');
      WHEN n < 50 THEN
        DBMS_OUTPUT.PUT_LINE('unreachable');
    END CASE;
  END;
BEGIN
  grade('A');
  grade('B');
  grade('C');
  size_of(5);
  size_of(50);
  size_of(500);
END;
/
