CREATE TYPE shape_t AS OBJECT (
  n NUMBER,
  MEMBER FUNCTION twice RETURN NUMBER,
  MEMBER PROCEDURE show
);
/
CREATE TYPE BODY shape_t AS
  MEMBER FUNCTION twice RETURN NUMBER IS
  BEGIN
    RETURN n * undeclared_thing;
  END;
  MEMBER PROCEDURE show IS
  BEGIN
    self.n := twice();
  END;
END;
/
DECLARE
  s VARCHAR2(10);
BEGIN
  SELECT status INTO s FROM user_objects WHERE object_name = 'SHAPE_T' AND object_type = 'TYPE BODY';
  dbms_output.put_line('body ' || s);
  SELECT status INTO s FROM user_objects WHERE object_name = 'SHAPE_T' AND object_type = 'TYPE';
  dbms_output.put_line('type ' || s);
  FOR e IN (SELECT line, position, text FROM user_errors WHERE name = 'SHAPE_T' AND type = 'TYPE BODY' ORDER BY sequence) LOOP
    dbms_output.put_line(e.line || '/' || e.position || ' ' || e.text);
  END LOOP;
END;
/
CREATE OR REPLACE TYPE BODY shape_t AS
  MEMBER FUNCTION twice RETURN NUMBER IS
  BEGIN
    self.n := 2;
    RETURN n * 2;
  END;
  MEMBER PROCEDURE show IS
  BEGIN
    dbms_output.put_line(n);
  END;
  MEMBER PROCEDURE extra IS
  BEGIN
    NULL;
  END;
END;
/
BEGIN
  FOR e IN (SELECT text FROM user_errors WHERE name = 'SHAPE_T' AND type = 'TYPE BODY' ORDER BY sequence) LOOP
    dbms_output.put_line(e.text);
  END LOOP;
END;
/
CREATE OR REPLACE TYPE BODY shape_t AS
  MEMBER FUNCTION twice RETURN NUMBER IS
  BEGIN
    RETURN n * 2;
  END;
END;
/
BEGIN
  FOR e IN (SELECT text FROM user_errors WHERE name = 'SHAPE_T' AND type = 'TYPE BODY' ORDER BY sequence) LOOP
    dbms_output.put_line(e.text);
  END LOOP;
END;
/
