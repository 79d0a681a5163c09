-- A procedure and a function may share name and parameters: a statement calls the procedure,
-- an expression the function.
DECLARE
  n NUMBER;
  PROCEDURE note(msg VARCHAR2) IS
  BEGIN
    DBMS_OUTPUT.PUT_LINE('procedure: ' || msg);
  END;
  FUNCTION note(msg VARCHAR2) RETURN NUMBER IS
  BEGIN
    DBMS_OUTPUT.PUT_LINE('function: ' || msg);
    RETURN LENGTH(msg);
  END;
BEGIN
  note('as a statement');
  n := note('in an expression');
  DBMS_OUTPUT.PUT_LINE('returned ' || n);
END;
/
CREATE OR REPLACE PACKAGE twin IS
  PROCEDURE get(k NUMBER);
  FUNCTION get(k NUMBER) RETURN VARCHAR2;
END;
/
CREATE OR REPLACE PACKAGE BODY twin IS
  FUNCTION get(k NUMBER) RETURN VARCHAR2 IS
  BEGIN
    RETURN 'value ' || k;
  END;
  PROCEDURE get(k NUMBER) IS
  BEGIN
    DBMS_OUTPUT.PUT_LINE('procedure get ' || k);
  END;
END;
/
BEGIN
  twin.get(1);
  DBMS_OUTPUT.PUT_LINE(twin.get(2));
END;
/
