DECLARE
  PROCEDURE show(n NUMBER) IS
  BEGIN
    DBMS_OUTPUT.PUT_LINE('number ' || n);
  END;
  PROCEDURE show(s VARCHAR2) IS
  BEGIN
    DBMS_OUTPUT.PUT_LINE('varchar2 ' || s);
  END;
  PROCEDURE show(d DATE) IS
  BEGIN
    DBMS_OUTPUT.PUT_LINE('date ' || TO_CHAR(d, 'YYYY-MM-DD'));
  END;
  PROCEDURE show(b BOOLEAN) IS
  BEGIN
    DBMS_OUTPUT.PUT_LINE('boolean ' || CASE WHEN b THEN 'TRUE' ELSE 'FALSE' END);
  END;
  PROCEDURE show(n NUMBER, s VARCHAR2) IS
  BEGIN
    DBMS_OUTPUT.PUT_LINE('two args ' || n || ' ' || s);
  END;
  FUNCTION twice(n NUMBER) RETURN NUMBER IS
  BEGIN
    RETURN n * 2;
  END;
  FUNCTION twice(s VARCHAR2) RETURN VARCHAR2 IS
  BEGIN
    RETURN s || s;
  END;
BEGIN
  show(42);
  show('text');
  show(DATE '2024-02-29');
  show(1 < 2);
  show(1, 'x');
  show(s => 'by name');
  show(n => 7);
  DBMS_OUTPUT.PUT_LINE(twice(21) || ' ' || twice('ab'));
END;
/
